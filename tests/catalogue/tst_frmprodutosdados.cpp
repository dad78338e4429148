// The product register's pages of suppliers' codes, unit conversions and price-table rows, driven
// through the real window: its tabs, buttons, editors and the supplier lookup.

#include "catalogue/uFrmCadastroProdutos.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;
using ui::PromptAnswer;

namespace {

const QString kSemAlteracao = S("Nenhum Registro Selecionado Para Alteração !");
const QString kSemExclusao = S("Nenhum registro selecionado para exclusão!");
const QString kConfirma = S("Deseja realmente excluir o registro selecionado?");
const QString kSemUnidade = S("Favor Escolha uma Unidade de Compra para Converter!");
const QString kSemQtd = S("Informe a QTD que contem na Unidade de Medida Selecionada na compra");

// Each page's set of rows: the tab that shows it, its buttons' number and table.
enum class Conjunto { Fornecedor, Conversao, TabelaPreco };
} // namespace

// Needed to carry the enum through the test data columns and QFETCH. It has to stand outside any
// namespace, after the enum and before its first use as a column type.
Q_DECLARE_METATYPE(Conjunto)

class TstFrmProdutosDados : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and set anew by each init; it must not be used once cleanup has run.
    db::Connection* c = nullptr;
    // Made once for the whole class, not per test, so whatever a window writes there is still
    // present when the next test opens one.
    std::unique_ptr<QTemporaryDir> pasta;

    // Gives the result as text to compare: columns joined by a bar, rows by a line break, and a
    // null as nothing between the bars.
    QString linha(const QString& sql) { return Linhas(*c, sql); }
    qint64 conta(const QString& sql) { return Conta(*c, sql); }

    // The register opened on product `codigo`, found by its code as the user searches it.
    std::unique_ptr<TFrmCadastroProdutos> abre(qint64 codigo = 1) { return test::AbreProduto(*c, codigo); }

    // A tab clicked as the user does; false when it is disabled.
    [[nodiscard]] static bool clicaAba(QTabWidget* abas, QWidget* pagina) {
        // indexOf gives -1 for a page that belongs to another tab widget. That and a disabled tab
        // are reported as false before the mouse is used.
        const int i = abas->indexOf(pagina);
        if (i < 0 || !abas->isTabEnabled(i))
            return false;
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          abas->tabBar()->tabRect(i).center());
        // Asks the widget which page is showing instead of trusting the click, so a click that
        // does not switch the page counts as a failure too.
        return abas->currentWidget() == pagina;
    }
    [[nodiscard]] static bool mostra(TFrmCadastroProdutos& w, Conjunto cj) {
        switch (cj) {
        case Conjunto::Fornecedor:
            return clicaAba(w.Paginas, w.cxTabSheet4);
        case Conjunto::Conversao:
            return clicaAba(w.Paginas, w.cxTabSheet7);
        case Conjunto::TabelaPreco:
            // This page is nested: the outer record page has to show before the inner tab can be
            // clicked, and && stops when the first step fails.
            return clicaAba(w.Paginas, w.PaginaCadastro) && clicaAba(w.cxPageControl2, w.PaginaTabelaPreco);
        }
        return false;
    }
    // The price table is the fallback branch here and in numero, so a new value of Conjunto needs
    // its own branch in both, besides a case in mostra.
    static QWidget* pagina(TFrmCadastroProdutos& w, Conjunto cj) {
        return cj == Conjunto::Fornecedor  ? w.cxTabSheet4
               : cj == Conjunto::Conversao ? w.cxTabSheet7
                                           : w.PaginaTabelaPreco;
    }
    // The pages repeat the same button names and differ in the number at the end: salvar4, salvar5
    // and salvar6.
    static QString numero(Conjunto cj) {
        return cj == Conjunto::Fornecedor ? S("4") : cj == Conjunto::Conversao ? S("5") : S("6");
    }
    // A button of a page, found within it by name.
    static QPushButton* botao(TFrmCadastroProdutos& w, Conjunto cj, const char* nome) {
        // "salvar" on the supplier page becomes salvar4. The result is null when the page has no
        // such button; editando and navegando use it without a test, so they must be given pages
        // that have all five.
        return pagina(w, cj)->findChild<QPushButton*>(QString::fromLatin1(nome) + numero(cj));
    }
    // Clicks a page's button with the mouse; false when it is disabled.
    [[nodiscard]] static bool clica(TFrmCadastroProdutos& w, Conjunto cj, const char* nome) {
        // A disabled button ignores a mouse click without a sign, so its state is checked first
        // and returned; the caller has to verify the result.
        QPushButton* b = botao(w, cj, nome);
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    // Requires the exact state of all five buttons while a row is open. It is not the plain
    // opposite of navegando: a mixture of the two states makes both false.
    static bool editando(TFrmCadastroProdutos& w, Conjunto cj) {
        return botao(w, cj, "salvar")->isEnabled() && botao(w, cj, "abandonar")->isEnabled() &&
               !botao(w, cj, "incluir")->isEnabled() && !botao(w, cj, "excluir")->isEnabled() &&
               !botao(w, cj, "alterar")->isEnabled();
    }
    static bool navegando(TFrmCadastroProdutos& w, Conjunto cj) {
        return !botao(w, cj, "salvar")->isEnabled() && !botao(w, cj, "abandonar")->isEnabled() &&
               botao(w, cj, "incluir")->isEnabled() && botao(w, cj, "excluir")->isEnabled() &&
               botao(w, cj, "alterar")->isEnabled();
    }
    // Types over an editor's text, as the user does.
    static void digita(QLineEdit* e, const QString& t) {
        e->setFocus();
        e->selectAll();
        // keyClicks with an empty text sends no key and would leave the old content, so the
        // selection is deleted with Backspace instead.
        if (t.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, t);
    }
    // Returns false for a missing text or a disabled list, as a user could not choose there
    // either. The focus is moved as well, so that leaving the previous editor has its effect.
    static bool escolhe(QComboBox* cb, const QString& texto) {
        const int i = cb->findText(texto);
        if (i < 0 || !cb->isEnabled())
            return false;
        cb->setFocus();
        cb->setCurrentIndex(i);
        return true;
    }
    static QStringList cabecalhos(const QTableView* g) {
        QStringList l;
        for (int i = 0; i < g->model()->columnCount(); ++i)
            l << g->model()->headerData(i, Qt::Horizontal).toString();
        return l;
    }
    // Reads the cells as displayed, not as stored: a quantity the table holds as 12.50 appears
    // here as 12,50. Expected texts for celulas and for linha therefore differ in their decimal
    // sign.
    static QStringList celulas(const QTableView* g) {
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cols;
            for (int i = 0; i < g->model()->columnCount(); ++i)
                cols << g->model()->index(r, i).data().toString();
            l << cols.join(S("|"));
        }
        return l;
    }
    static QWidget* foco() { return QApplication::focusWidget(); }

    // Runs `passos` in the supplier lookup once the key opened it; the lookup is closed afterwards
    // in any case, so that a failed check cannot leave its modal loop waiting. False when no
    // lookup was opened.
    bool pesquisaFornecedor(QLineEdit* codigo, const std::function<void(TFrmPesquisaComum&)>& passos) {
        // The key goes to the code box of the active window, as the user presses it.
        codigo->window()->activateWindow();
        // Waits for the activation because keyboard focus depends on the window being the active
        // one; a timeout gives a warning and the test goes on.
        if (!QTest::qWaitForWindowActive(codigo->window()))
            qWarning("window not active");
        codigo->setFocus();
        bool aberta = false;
        // Has to be queued before the key is sent: the key press does not return while the
        // lookup's modal loop runs, and the timer fires inside that loop. The callback refers to
        // locals of this method, so it must also have run before the method returns, which the
        // processEvents at the end sees to when no lookup opened.
        QTimer::singleShot(0, this, [&] {
            if (!FrmPesquisaSimples)
                return;
            aberta = true;
            // Becomes null if the steps cause the lookup to be destroyed, so the clean-up below
            // does not touch a window that is gone.
            QPointer<TFrmPesquisaComum> janela(FrmPesquisaSimples);
            passos(*janela);
            if (janela && janela->isVisible()) {
                // Marks the lookup as not confirmed before closing it, so that a forced close
                // cannot pass for a chosen supplier.
                janela->PesquisaConfirmada = false;
                janela->reject();
            }
        });
        QTest::keyClick(codigo, Qt::Key_F6);
        QCoreApplication::processEvents(); // the timer when no lookup took it
        return aberta;
    }

private Q_SLOTS:
    void initTestCase() {
        pasta = std::make_unique<QTemporaryDir>();
        QVERIFY(pasta->isValid());
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        // Qt takes its settings location on Linux from this variable, so the user's own settings
        // are neither read nor changed by the run.
        qputenv("XDG_CONFIG_HOME", pasta->path().toLocal8Bit());
    }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The three products differ in usa_tabela_preco, 'S', 'N' and null, which are the three
        // cases of paginaTabelaPrecos. Product 1, with 'S', is the one abre opens by default, so
        // its pages can all be reached.
        c->exec(
            S("insert into produtos (codigo, nome, un, custo, preco_vista, estoque, usa_tabela_preco) values "
              "(1, 'ARROZ', 'UN', 5, 10, 10, 'S'), (2, 'FEIJAO', 'UN', 5, 10, 10, 'N'), "
              "(3, 'MILHO', 'UN', 5, 10, 10, null)"));
        // Adds just the units that are not there yet, so a database that already comes with some
        // of them gets no duplicates.
        c->exec(
            S("insert into unidade_medida (un, nome) select u, u from (values ('UN'), ('CX'), ('KG')) v(u) "
              "where not exists (select 1 from unidade_medida m where m.un = v.u)"));
        // The two names begin differently, so that the keys "ata" and "dis" typed in the lookup
        // each lead to one supplier.
        c->exec(S("insert into fornecedores (codigo, nome) values (7, 'DISTRIBUIDORA SUL'), (8, 'ATACADAO "
                  "NORTE')"));
        c->exec(S("insert into nome_tabela_preco (nome) values ('ATACADO'), ('VAREJO')"));
    }
    void cleanup() { tdb.reset(); }

    // The widgets the pages are made of: names found once in the whole window (the record page
    // finds its own controls by name), the register's captions and hints, the grids' columns.
    void componentes() {
        auto w = abre();
        const QStringList nomes{S("TabelaProdutoFornecedor"),
                                S("GridProdutoFornecedor"),
                                S("CODIGO_FORNECEDOR2"),
                                S("NOME_FORNECEDOR2"),
                                S("CODIGO_PRODUTO_FORNECEDOR"),
                                S("TabelaUnidades"),
                                S("GridUnidades"),
                                S("UN_COMPRA"),
                                S("QTD_UN_COMPRA"),
                                S("UN_VENDA"),
                                S("QTD_UN_VENDA"),
                                S("OPERACAO"),
                                S("QueTabelaPrecos"),
                                S("GridTabelaPrecos"),
                                S("NOME_TABELA"),
                                S("PRECO_TABELA"),
                                S("QTD_TABELA"),
                                S("CODIGO_FORNECEDOR2Botao")};
        for (const QString& n : nomes)
            QVERIFY2(w->findChildren<QObject*>(n).size() == 1, qPrintable(n));
        for (Conjunto cj : {Conjunto::Fornecedor, Conjunto::Conversao, Conjunto::TabelaPreco}) {
            // The captions are compared in full, so their leading and trailing spaces count, as
            // does the & that marks the shortcut letter.
            const struct {
                const char* nome;
                const char* texto;
                const char* dica;
            } esperados[] = {
                {"incluir", " &Incluir - [F2] ", "Incluir Novo Registro"},
                {"excluir", "&Excluir - [F3] ", "Excluir Registro Atual"},
                {"alterar", "&Alterar - [F4]", "Alterar Registro Atual"},
                {"salvar", "&Salvar - [F7]", "Salvar Inclusão Ou Alteração Do Registro"},
                {"abandonar", "[F8] - A&bandonar", "Abandonar Inclusão Ou Alteração Do Registro"}};
            for (const auto& e : esperados) {
                QPushButton* b = botao(*w, cj, e.nome);
                QVERIFY2(b, e.nome);
                QCOMPARE(w->findChildren<QPushButton*>(b->objectName()).size(), 1);
                QCOMPARE(b->text(), S(e.texto));
                QCOMPARE(b->toolTip(), S(e.dica));
            }
            // A page without rows also starts with excluir and alterar enabled; it is the click
            // that tells there is nothing to act on, as semRegistro checks.
            QVERIFY(navegando(*w, cj));
        }
        QCOMPARE(cabecalhos(w->Fornecedor->GridProdutoFornecedor),
                 (QStringList{S("Codigo"), S("Fornecedor"), S("Codigo Produto Fornecedor")}));
        QCOMPARE(cabecalhos(w->Conversao->GridUnidades),
                 (QStringList{S("Compra EM"), S("QTD"), S("VENDE EM"), S("QTD"), S("OPERACAO")}));
        QCOMPARE(cabecalhos(w->TabelaPreco->GridTabelaPrecos),
                 (QStringList{S("TABELA"), S("PRECO"), S("QTD")}));
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->maxLength(), 9);
        // The name is not typed: it follows from the supplier code, through the typed code or the
        // lookup.
        QVERIFY(!w->Fornecedor->NOME_FORNECEDOR2->isEnabled());
        QVERIFY(!w->Conversao->UN_VENDA->isEnabled());
        QCOMPARE(w->Conversao->OPERACAO->title(), S("Operação"));
        QCOMPARE(w->Conversao->OPERACAO_MULTIPLICACAO->text(), S("Multiplicação"));
        QCOMPARE(w->Conversao->OPERACAO_DIVISAO->text(), S("Divisão"));
        // The grids are read-only.
        for (QTableView* g : {w->Fornecedor->GridProdutoFornecedor, w->Conversao->GridUnidades,
                              w->TabelaPreco->GridTabelaPrecos})
            QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void paginaTabelaPrecos_data() {
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<bool>("habilitada");
        QTest::newRow("usa tabela") << qint64(1) << true;
        QTest::newRow("nao usa") << qint64(2) << false;
        QTest::newRow("sem valor") << qint64(3) << false;
    }
    // The inner price-table page follows the product's flag; the other two pages need only a code.
    void paginaTabelaPrecos() {
        QFETCH(qint64, produto);
        QFETCH(bool, habilitada);
        auto w = abre(produto);
        // Makes sure the search landed on the product asked for; otherwise the state of the tab
        // would say nothing about its flag.
        QCOMPARE(w->CodigoProdutoAtual(), std::optional<qint64>(produto));
        // Just 'S' opens the page: a null flag has the same effect as 'N'.
        QCOMPARE(w->cxPageControl2->isTabEnabled(w->cxPageControl2->indexOf(w->PaginaTabelaPreco)),
                 habilitada);
        QVERIFY(w->Paginas->isTabEnabled(w->Paginas->indexOf(w->cxTabSheet4)));
        QVERIFY(w->Paginas->isTabEnabled(w->Paginas->indexOf(w->cxTabSheet7)));
    }

    // A typed supplier code: found gives the name, not found clears both with the warning and
    // takes the focus back, blank clears both; the status bar tells of F6 while in the code.
    void codigoDoFornecedorDigitado() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Fornecedor));
        // While browsing the code can be seen but not changed; incluir is what opens it.
        QVERIFY(w->Fornecedor->CODIGO_FORNECEDOR2->isReadOnly());
        QVERIFY(clica(*w, Conjunto::Fornecedor, "incluir"));
        QVERIFY(editando(*w, Conjunto::Fornecedor));
        QCOMPARE(w->Fornecedor->salvar4->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QCOMPARE(w->Fornecedor->abandonar4->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
        QCOMPARE(foco(), w->Fornecedor->CODIGO_FORNECEDOR2);
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));

        digita(w->Fornecedor->CODIGO_FORNECEDOR2, S("99"));
        prompts.expect(S("Código Não Encontrado !"));
        // Moving the focus is what runs the check, so the warning is queued before this line. The
        // refusal brings the focus back, which is why it is compared with the code box and not
        // with the editor just focused.
        w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->setFocus();
        CONFERE(prompts);
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), QString());
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), QString());
        QCOMPARE(foco(), w->Fornecedor->CODIGO_FORNECEDOR2);

        digita(w->Fornecedor->CODIGO_FORNECEDOR2, S("7"));
        w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->setFocus();
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), S("DISTRIBUIDORA SUL"));
        // The hint about F6 goes away with the focus: the message was there while the code box had
        // it.
        QCOMPARE(w->StatusBar1->currentMessage(), QString());
        // Enter in the code checks it too.
        digita(w->Fornecedor->CODIGO_FORNECEDOR2, S("8"));
        QTest::keyClick(w->Fornecedor->CODIGO_FORNECEDOR2, Qt::Key_Return);
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), S("ATACADAO NORTE"));
        // Empty is a valid answer and brings no warning, unlike an unknown code; it must also take
        // away the name left by supplier 8.
        digita(w->Fornecedor->CODIGO_FORNECEDOR2, QString());
        w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->setFocus();
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), QString());
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), QString());

        // The code box was left blank by the step before, so the supplier is typed again; its name
        // is not typed, yet it is stored with the row.
        digita(w->Fornecedor->CODIGO_FORNECEDOR2, S("7"));
        digita(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, S("ARZ-5KG"));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "salvar"));
        CONFERE(prompts);
        QVERIFY(navegando(*w, Conjunto::Fornecedor));
        QCOMPARE(
            linha(S("select codigo_produto, codigo_fornecedor, nome_fornecedor, codigo_produto_fornecedor "
                    "from produto_fornecedor")),
            S("1|7|DISTRIBUIDORA SUL|ARZ-5KG"));
        QCOMPARE(celulas(w->Fornecedor->GridProdutoFornecedor),
                 QStringList{S("7|DISTRIBUIDORA SUL|ARZ-5KG")});
        QVERIFY(w->Fornecedor->CODIGO_FORNECEDOR2->isReadOnly());
        // Browsing, neither a typed code nor the lookup runs.
        QVERIFY(!pesquisaFornecedor(w->Fornecedor->CODIGO_FORNECEDOR2, [](TFrmPesquisaComum&) {}));
        CONFERE(prompts);
    }

    // The lookup (F6 or the ellipsis) fills the code and the name of a confirmed supplier; a
    // cancelled one changes nothing.
    void fornecedorPelaPesquisa() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Fornecedor));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "incluir"));
        QString titulo;
        // The title is copied out and compared after the lookup closed: a QCOMPARE that fails
        // inside the callback would return from the callback and not from the test.
        QVERIFY(pesquisaFornecedor(w->Fornecedor->CODIGO_FORNECEDOR2, [&](TFrmPesquisaComum& j) {
            titulo = j.windowTitle();
            // The small letters find ATACADAO NORTE, so the search does not depend on the case of
            // what is typed. Confirming takes the row found, supplier 8.
            QTest::keyClicks(j.ChavePesquisa, S("ata"));
            j.confirmar->click();
        }));
        QCOMPARE(titulo, S("Pesquisa De Fornecedores"));
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), S("8"));
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), S("ATACADAO NORTE"));
        // The code box already holds 8, so a cancel that cleared it or took the lookup's current
        // row would be noticed.
        QVERIFY(pesquisaFornecedor(w->Fornecedor->CODIGO_FORNECEDOR2,
                                   [](TFrmPesquisaComum& j) { j.cancelar->click(); }));
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), S("8"));
        // Leaving the code after the lookup does not check it again.
        w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->setFocus();
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), S("ATACADAO NORTE"));
        // The ellipsis button is the same lookup.
        bool aberta = false;
        // Queued before trigger for the same reason as in pesquisaFornecedor: trigger does not
        // return until the lookup closes, so what confirms it must already be waiting.
        QTimer::singleShot(0, this, [&] {
            if (!FrmPesquisaSimples)
                return;
            aberta = true;
            QTest::keyClicks(FrmPesquisaSimples->ChavePesquisa, S("dis"));
            FrmPesquisaSimples->confirmar->click();
        });
        // The ellipsis is an action that belongs to the code box and is found by its name there,
        // so it is triggered directly instead of being clicked by position.
        w->Fornecedor->CODIGO_FORNECEDOR2->findChild<QAction*>(S("CODIGO_FORNECEDOR2Botao"))->trigger();
        QVERIFY(aberta);
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), S("7"));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "salvar"));
        CONFERE(prompts);
        QCOMPARE(linha(S("select codigo_fornecedor, nome_fornecedor from produto_fornecedor")),
                 S("7|DISTRIBUIDORA SUL"));
    }

    void semRegistro_data() {
        QTest::addColumn<Conjunto>("conjunto");
        QTest::newRow("fornecedor") << Conjunto::Fornecedor;
        QTest::newRow("conversao") << Conjunto::Conversao;
        QTest::newRow("tabela de precos") << Conjunto::TabelaPreco;
    }
    // Alterar and Excluir on a page without rows tell so and change nothing.
    void semRegistro() {
        QFETCH(Conjunto, conjunto);
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, conjunto));
        prompts.expect(kSemAlteracao);
        QVERIFY(clica(*w, conjunto, "alterar"));
        CONFERE(prompts);
        // The refused alteration must not have opened a row, so the buttons stay as they were and
        // excluir can be tried next.
        QVERIFY(navegando(*w, conjunto));
        prompts.expect(kSemExclusao);
        QVERIFY(clica(*w, conjunto, "excluir"));
        CONFERE(prompts);
        QVERIFY(navegando(*w, conjunto));
    }

    // Every case seeds three rows, two for product 1 and one for product 2. The page of product 1
    // must therefore show two, while the table counts three until one is deleted.
    void exclusao_data() {
        QTest::addColumn<Conjunto>("conjunto");
        QTest::addColumn<QString>("linhas");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("fornecedor")
            << Conjunto::Fornecedor
            << S("insert into produto_fornecedor (codigo_produto, codigo_fornecedor, "
                 "nome_fornecedor, codigo_produto_fornecedor) values (1, 7, 'DISTRIBUIDORA SUL', "
                 "'A'), (1, 8, 'ATACADAO NORTE', 'B'), (2, 7, 'DISTRIBUIDORA SUL', 'C')")
            << S("produto_fornecedor");
        QTest::newRow("conversao")
            << Conjunto::Conversao
            << S("insert into produtos_conversao_un (codigo_produto, un_entrada, qtd_entrada, "
                 "un, qtd, operacao) values (1, 'CX', 1, 'UN', 12, '*'), "
                 "(1, 'KG', 1, 'UN', 2, '/'), (2, 'CX', 1, 'UN', 6, '*')")
            << S("produtos_conversao_un");
        QTest::newRow("tabela de precos")
            << Conjunto::TabelaPreco
            << S("insert into tabela_preco_produtos (codigo_produto, tabela, preco, qtd) "
                 "values (1, 'ATACADO', 9.90, 10), (1, 'VAREJO', 11, 1), "
                 "(2, 'ATACADO', 5, 1)")
            << S("tabela_preco_produtos");
    }
    // The question answered No keeps the row; Yes deletes the current one and only it. Each page
    // shows only the current product's rows.
    void exclusao() {
        QFETCH(Conjunto, conjunto);
        QFETCH(QString, linhas);
        QFETCH(QString, tabela);
        c->exec(linhas);
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, conjunto));
        // Found by its type, so the same test serves all three pages; this relies on each page
        // holding a single table view.
        auto* grade = pagina(*w, conjunto)->findChild<QTableView*>();
        QVERIFY(grade);
        QCOMPARE(grade->model()->rowCount(), 2);
        QCOMPARE(grade->currentIndex().row(), 0);
        const QStringList antes = celulas(grade);
        // The second row is made current so that the deletion proves it takes the current row;
        // with the first one, deleting the top row by mistake would go unnoticed.
        grade->setCurrentIndex(grade->model()->index(1, 0));
        prompts.expect(kConfirma, PromptAnswer::No);
        QVERIFY(clica(*w, conjunto, "excluir"));
        CONFERE(prompts);
        QCOMPARE(conta(S("select count(*) as n from ") + tabela), 3);
        QCOMPARE(celulas(grade), antes);
        prompts.expect(kConfirma, PromptAnswer::Yes);
        QVERIFY(clica(*w, conjunto, "excluir"));
        CONFERE(prompts);
        QCOMPARE(conta(S("select count(*) as n from ") + tabela), 2);
        // Three rows less one leaves two, and this count shows that the row lost was not the one
        // of product 2, which the page does not display.
        QCOMPARE(conta(S("select count(*) as n from ") + tabela + S(" where codigo_produto = 2")), 1);
        QCOMPARE(celulas(grade), QStringList{antes.first()});
        // With its row gone, the grid goes back to a valid current row, the one that is left.
        QCOMPARE(grade->currentIndex().row(), 0);
        QVERIFY(navegando(*w, conjunto));
    }

    // Altering a supplier's row, and the grid's double click showing the record page.
    void alteracaoDoFornecedor() {
        c->exec(S("insert into produto_fornecedor (codigo_produto, codigo_fornecedor, nome_fornecedor, "
                  "codigo_produto_fornecedor) values (1, 7, 'DISTRIBUIDORA SUL', 'ARZ-5KG'), (1, 8, "
                  "'ATACADAO NORTE', 'X')"));
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Fornecedor));
        // The editors already show the first row when the page opens, before anything is clicked,
        // and follow the current row of the grid from then on.
        QCOMPARE(w->Fornecedor->CODIGO_FORNECEDOR2->text(), S("7"));
        QCOMPARE(w->Fornecedor->NOME_FORNECEDOR2->text(), S("DISTRIBUIDORA SUL"));
        QCOMPARE(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->text(), S("ARZ-5KG"));
        w->Fornecedor->GridProdutoFornecedor->setCurrentIndex(
            w->Fornecedor->TabelaProdutoFornecedor->index(1, 0));
        QCOMPARE(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->text(), S("X"));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "alterar"));
        QCOMPARE(w->Fornecedor->salvar4->toolTip(), S("Salvar Alteração Do Registro Atual"));
        QCOMPARE(w->Fornecedor->abandonar4->toolTip(), S("Abandonar Alteração Do Registro Atual"));
        QCOMPARE(foco(), w->Fornecedor->CODIGO_FORNECEDOR2);
        // The grid is locked while a row is open, so the current row cannot change under the
        // editors before the save.
        QVERIFY(!w->Fornecedor->GridProdutoFornecedor->isEnabled());
        digita(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, S("ARZ-1KG"));
        // Abandoning first shows that the typed text is dropped and the stored X comes back; the
        // same alteration is then repeated and saved.
        QVERIFY(clica(*w, Conjunto::Fornecedor, "abandonar"));
        QCOMPARE(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->text(), S("X"));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "alterar"));
        digita(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, S("ARZ-1KG"));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "salvar"));
        CONFERE(prompts);
        // Sorted by pk, so the rows come in the order they were inserted: the second has the new
        // code and the first is untouched.
        QCOMPARE(
            linha(
                S("select codigo_fornecedor, codigo_produto_fornecedor from produto_fornecedor order by pk")),
            S("7|ARZ-5KG\n8|ARZ-1KG"));
        // The altered row stays the current one.
        QCOMPARE(w->Fornecedor->GridProdutoFornecedor->currentIndex().row(), 1);
        QVERIFY(w->Fornecedor->GridProdutoFornecedor->isEnabled());
        // visualRect answers in the coordinates of the viewport, so the mouse events have to be
        // sent to the viewport and not to the grid itself.
        const QRect r = w->Fornecedor->GridProdutoFornecedor->visualRect(
            w->Fornecedor->TabelaProdutoFornecedor->index(0, 1));
        QTest::mouseClick(w->Fornecedor->GridProdutoFornecedor->viewport(), Qt::LeftButton, Qt::NoModifier,
                          r.center());
        QTest::mouseDClick(w->Fornecedor->GridProdutoFornecedor->viewport(), Qt::LeftButton, Qt::NoModifier,
                           r.center());
        QCOMPARE(w->Paginas->currentWidget(), w->PaginaCadastro);
        CONFERE(prompts);
    }

    // A new conversion takes the product's selling unit and multiplication.
    void novaConversao() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Conversao));
        // Browsing, the lists are disabled, as they have no read-only state like the one the line
        // editors use.
        QVERIFY(!w->Conversao->UN_COMPRA->isEnabled());
        QVERIFY(clica(*w, Conjunto::Conversao, "incluir"));
        QVERIFY(editando(*w, Conjunto::Conversao));
        QCOMPARE(w->Conversao->salvar5->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        // UN is the unit of product 1, filled in by incluir. The list stays disabled even while
        // editing, so it cannot be changed here.
        QCOMPARE(w->Conversao->UN_VENDA->currentText(), S("UN"));
        QVERIFY(!w->Conversao->UN_VENDA->isEnabled());
        QVERIFY(w->Conversao->OPERACAO_MULTIPLICACAO->isChecked());
        QVERIFY(!w->Conversao->OPERACAO_DIVISAO->isChecked());
        // No purchase unit is suggested, which leaves the choice to the user and makes the check
        // for a missing one possible.
        QCOMPARE(w->Conversao->UN_COMPRA->currentIndex(), -1);
        QCOMPARE(foco(), w->Conversao->UN_COMPRA);
        QVERIFY(escolhe(w->Conversao->UN_COMPRA, S("CX")));
        digita(w->Conversao->QTD_UN_COMPRA, S("1"));
        // The same quantity has three forms: typed as 12,5, stored as 12.50, and shown again as
        // 12,50 in the grid and in the editor.
        digita(w->Conversao->QTD_UN_VENDA, S("12,5"));
        QVERIFY(clica(*w, Conjunto::Conversao, "salvar"));
        CONFERE(prompts);
        QVERIFY(navegando(*w, Conjunto::Conversao));
        QCOMPARE(linha(S("select codigo_produto, un_entrada, qtd_entrada, un, qtd, operacao from "
                         "produtos_conversao_un")),
                 S("1|CX|1.00|UN|12.50|*"));
        QCOMPARE(celulas(w->Conversao->GridUnidades), QStringList{S("CX|1,00|UN|12,50|*")});
        QCOMPARE(w->Conversao->QTD_UN_VENDA->text(), S("12,50"));
        QVERIFY(w->Conversao->OPERACAO_MULTIPLICACAO->isChecked());
    }

    void checagensDaConversao_data() {
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QString>("qtdCompra");
        QTest::addColumn<QString>("qtdVenda");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("sem unidade de compra") << ""
                                               << "1"
                                               << "12" << kSemUnidade;
        QTest::newRow("quantidade de compra vazia") << "CX"
                                                    << ""
                                                    << "12" << kSemQtd;
        QTest::newRow("quantidade de venda vazia") << "CX"
                                                   << "1"
                                                   << "" << kSemQtd;
        // Blank and zero are different: a blank quantity is refused, while 0 counts as informed
        // and is stored as 0.00.
        QTest::newRow("zero passa") << "CX"
                                    << "0"
                                    << "0"
                                    << "";
    }
    // Each refusal keeps the row in editing, stores nothing and focuses the purchase unit.
    void checagensDaConversao() {
        QFETCH(QString, unidade);
        QFETCH(QString, qtdCompra);
        QFETCH(QString, qtdVenda);
        QFETCH(QString, aviso);
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Conversao));
        QVERIFY(clica(*w, Conjunto::Conversao, "incluir"));
        // An empty text in the data means no choice at all, so the list is left at the index -1 it
        // has after incluir.
        if (!unidade.isEmpty())
            QVERIFY(escolhe(w->Conversao->UN_COMPRA, unidade));
        digita(w->Conversao->QTD_UN_COMPRA, qtdCompra);
        digita(w->Conversao->QTD_UN_VENDA, qtdVenda);
        if (!aviso.isEmpty())
            prompts.expect(aviso);
        QVERIFY(clica(*w, Conjunto::Conversao, "salvar"));
        CONFERE(prompts);
        if (aviso.isEmpty()) {
            QVERIFY(navegando(*w, Conjunto::Conversao));
            QCOMPARE(linha(S("select un_entrada, qtd_entrada, un, qtd from produtos_conversao_un")),
                     S("CX|0.00|UN|0.00"));
        } else {
            QVERIFY(editando(*w, Conjunto::Conversao));
            QCOMPARE(foco(), w->Conversao->UN_COMPRA);
            QCOMPARE(conta(S("select count(*) as n from produtos_conversao_un")), 0);
        }
    }

    // Altering a conversion: the selling unit is the product's again; the operation chosen is kept.
    void alteracaoDaConversao() {
        // The stored selling unit is KG although product 1 sells in UN, so the switch made by
        // alterar can be seen. The quantity is above a thousand to bring in the thousands point.
        c->exec(S(
            "insert into produtos_conversao_un (codigo_produto, un_entrada, qtd_entrada, un, qtd, operacao) "
            "values (1, 'CX', 1, 'KG', 1234.5, '*')"));
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Conversao));
        QCOMPARE(w->Conversao->UN_COMPRA->currentText(), S("CX"));
        QCOMPARE(w->Conversao->UN_VENDA->currentText(), S("KG"));
        QCOMPARE(w->Conversao->QTD_UN_VENDA->text(), S("1.234,50"));
        QVERIFY(clica(*w, Conjunto::Conversao, "alterar"));
        QCOMPARE(w->Conversao->salvar5->toolTip(), S("Salvar Alteração Do Registro Atual"));
        QCOMPARE(w->Conversao->UN_VENDA->currentText(), S("UN"));
        QTest::mouseClick(w->Conversao->OPERACAO_DIVISAO, Qt::LeftButton);
        QVERIFY(w->Conversao->OPERACAO_DIVISAO->isChecked());
        QVERIFY(clica(*w, Conjunto::Conversao, "salvar"));
        CONFERE(prompts);
        // The quantity was not touched: it was shown as 1.234,50 and must be stored again as
        // 1234.50, with its thousands point read correctly. The unit and the operation are the two
        // changes.
        QCOMPARE(linha(S("select un_entrada, qtd_entrada, un, qtd, operacao from produtos_conversao_un")),
                 S("CX|1.00|UN|1234.50|/"));
        // Abandoning an alteration shows the stored row again.
        QVERIFY(clica(*w, Conjunto::Conversao, "alterar"));
        QTest::mouseClick(w->Conversao->OPERACAO_MULTIPLICACAO, Qt::LeftButton);
        digita(w->Conversao->QTD_UN_VENDA, S("3"));
        QVERIFY(clica(*w, Conjunto::Conversao, "abandonar"));
        // The editors return to what the save before this one stored, division and 1.234,50, not
        // to the values the test inserted at the start.
        QVERIFY(w->Conversao->OPERACAO_DIVISAO->isChecked());
        QCOMPARE(w->Conversao->QTD_UN_VENDA->text(), S("1.234,50"));
        QCOMPARE(linha(S("select qtd, operacao from produtos_conversao_un")), S("1234.50|/"));
        CONFERE(prompts);
    }

    // Price-table rows: the grid is locked while one is edited; the same table may come twice; a
    // name the database no longer has is refused and the row stays open to be corrected.
    void precosEmTabela() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::TabelaPreco));
        QCOMPARE(w->TabelaPreco->NOME_TABELA->count(), 2);
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "incluir"));
        QCOMPARE(foco(), w->TabelaPreco->NOME_TABELA);
        QVERIFY(!w->TabelaPreco->GridTabelaPrecos->isEnabled());
        QCOMPARE(w->TabelaPreco->salvar6->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QVERIFY(escolhe(w->TabelaPreco->NOME_TABELA, S("ATACADO")));
        digita(w->TabelaPreco->PRECO_TABELA, S("1234,5"));
        digita(w->TabelaPreco->QTD_TABELA, S("10"));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "salvar"));
        CONFERE(prompts);
        QVERIFY(w->TabelaPreco->GridTabelaPrecos->isEnabled());
        QVERIFY(navegando(*w, Conjunto::TabelaPreco));
        QCOMPARE(w->TabelaPreco->PRECO_TABELA->text(), S("1.234,50"));

        // The second row repeats the table ATACADO and leaves the quantity blank, which is stored
        // as null: hence nothing after the last bar in the query and in the grid.
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "incluir"));
        QVERIFY(escolhe(w->TabelaPreco->NOME_TABELA, S("ATACADO")));
        digita(w->TabelaPreco->PRECO_TABELA, S("9,90"));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "salvar"));
        CONFERE(prompts);
        QCOMPARE(linha(S("select codigo_produto, tabela, preco, qtd from tabela_preco_produtos order by pk")),
                 S("1|ATACADO|1234.50|10.00\n1|ATACADO|9.90|"));
        QCOMPARE(celulas(w->TabelaPreco->GridTabelaPrecos),
                 (QStringList{S("ATACADO|1234,50|10,00"), S("ATACADO|9,90|")}));
        // The row just added becomes the current one, index 1 of two.
        QCOMPARE(w->TabelaPreco->GridTabelaPrecos->currentIndex().row(), 1);

        // Another station removes the table while this one is choosing it.
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "incluir"));
        QVERIFY(escolhe(w->TabelaPreco->NOME_TABELA, S("VAREJO")));
        digita(w->TabelaPreco->PRECO_TABELA, S("11"));
        // Deleted after the choice was made: the list still offers VAREJO, so it is the save that
        // finds out the name is gone.
        c->exec(S("delete from nome_tabela_preco where nome = 'VAREJO'"));
        prompts.expectContaining(S("Não Foi Possível Gravar O Registro !"));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "salvar"));
        CONFERE(prompts);
        QVERIFY(editando(*w, Conjunto::TabelaPreco));
        QVERIFY(!w->TabelaPreco->GridTabelaPrecos->isEnabled());
        // The refusal keeps what was typed, so correcting the table name alone is enough; the
        // price of 11 is stored by the next save without being typed again.
        QCOMPARE(w->TabelaPreco->NOME_TABELA->currentText(), S("VAREJO"));
        QCOMPARE(w->TabelaPreco->PRECO_TABELA->text(), S("11"));
        QCOMPARE(conta(S("select count(*) as n from tabela_preco_produtos")), 2);
        QVERIFY(escolhe(w->TabelaPreco->NOME_TABELA, S("ATACADO")));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "salvar"));
        CONFERE(prompts);
        QCOMPARE(conta(S("select count(*) as n from tabela_preco_produtos where preco = 11")), 1);

        // Altering the first row.
        w->TabelaPreco->GridTabelaPrecos->setCurrentIndex(w->TabelaPreco->QueTabelaPrecos->index(0, 0));
        QCOMPARE(w->TabelaPreco->PRECO_TABELA->text(), S("1.234,50"));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "alterar"));
        QCOMPARE(foco(), w->TabelaPreco->NOME_TABELA);
        QVERIFY(!w->TabelaPreco->GridTabelaPrecos->isEnabled());
        digita(w->TabelaPreco->PRECO_TABELA, S("8,75"));
        QVERIFY(clica(*w, Conjunto::TabelaPreco, "salvar"));
        CONFERE(prompts);
        // Three rows in order of pk: the first went from 1234.50 to 8.75, and the other two keep
        // their prices.
        QCOMPARE(linha(S("select preco from tabela_preco_produtos order by pk")), S("8.75\n9.90\n11.00"));
    }

    // A page left in the middle of an add or alteration shows its stored rows again when it comes
    // back, with the browsing buttons, and nothing of the unfinished row was stored.
    void paginaDeixadaEmEdicao() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Fornecedor));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "incluir"));
        digita(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, S("PERDIDO"));
        // Leaving the page is what drops the unfinished row, without a question. The conversion
        // page is then left in the same way, so both directions are covered.
        QVERIFY(clicaAba(w->Paginas, w->cxTabSheet7));
        QVERIFY(clica(*w, Conjunto::Conversao, "incluir"));
        QVERIFY(clicaAba(w->Paginas, w->cxTabSheet4));
        QVERIFY(navegando(*w, Conjunto::Fornecedor));
        QVERIFY(w->Fornecedor->GridProdutoFornecedor->isEnabled());
        // The product has no supplier rows, so showing the stored rows again means an empty
        // editor, read-only as when browsing.
        QCOMPARE(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->text(), QString());
        QVERIFY(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->isReadOnly());
        QVERIFY(clicaAba(w->Paginas, w->cxTabSheet7));
        QVERIFY(navegando(*w, Conjunto::Conversao));
        QVERIFY(!w->Conversao->UN_COMPRA->isEnabled());
        QCOMPARE(conta(S("select count(*) as n from produto_fornecedor")), 0);
        CONFERE(prompts);
    }

    // The window's function keys do not reach the pages' buttons.
    void teclasDaJanela() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(mostra(*w, Conjunto::Fornecedor));
        w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR->setFocus();
        // The page's own captions show [F2] and [F7], yet the keys act on none of its buttons: F2
        // must not open a row here, and F7 further down must not save the open one.
        QTest::keyClick(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, Qt::Key_F2);
        QVERIFY(navegando(*w, Conjunto::Fornecedor));
        QVERIFY(clica(*w, Conjunto::Fornecedor, "incluir"));
        digita(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, S("X"));
        QTest::keyClick(w->Fornecedor->CODIGO_PRODUTO_FORNECEDOR, Qt::Key_F7);
        // The page still has its row open, so F7 neither saved nor abandoned it, and the empty
        // table confirms that nothing was stored.
        QVERIFY(editando(*w, Conjunto::Fornecedor));
        QCOMPARE(conta(S("select count(*) as n from produto_fornecedor")), 0);
        CONFERE(prompts);
    }
};

QTEST_MAIN(TstFrmProdutosDados)
#include "tst_frmprodutosdados.moc"
