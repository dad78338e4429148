// The entry item grid as a buyer works it: the columns, the keys and buttons per entry kind, a
// product typed, looked up or not found, the cost question, the status bar, the dialogs' doors,
// the layout kept for the station, the empty lines dropped on closing, and the door from the
// entry screen.

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "shell/uFrmPesquisaSimples.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

// Drives the item dialog through simulated clicks and keys, then checks each effect twice where it
// matters: in the cells as displayed and in the entrad2 rows as stored. init() empties the entry
// tables and resets the station's settings before each test; products, the fiscal profile and the
// database stay for the whole run. A test inserts a header with entrada() and lines with item(),
// and opens the window with abre(). The helpers act on that window through w and mostly send keys
// to whichever widget has the focus, so the window must be open and active first. Expected
// messages are scripted in inner scopes.
class TstFrmEntradaProdutos2 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Valid once initTestCase() has created the database; the helpers below all go through this
    // one connection.
    db::Connection& c() { return tdb->conn(); }
    // The pointer becomes null when the window is deleted, so cleanup() can delete it again after
    // a test that already did so.
    QPointer<TFrmEntradaProdutos2> w;
    // Holds the station's layout file for the run and is removed together with this object.
    QTemporaryDir pasta;
    // Installed by init() with no expected message and checked in cleanup(). Tests that do expect
    // a message put their own script in a narrower scope.
    std::unique_ptr<ScriptedPrompts> semPrompts;
    // Answers handed out one per manager request, in order. An empty optional is a refusal, and so
    // is an exhausted list.
    QList<std::optional<QString>> gerentes;

    // Returns the number of a new header, by default a typed entry ("N" in xml) that is not yet
    // posted ("N" in lancado).
    qint64 entrada(const char* xml = "N", const char* lancado = "N") {
        return InsereLinha(c(), S("entrad1"),
                           {{S("emissao"), QDate(2026, 5, 20)},
                            {S("xml"), S(xml)},
                            {S("lancado"), S(lancado)},
                            {S("nome_fornecedor"), S("DISTRIBUIDORA SUL")}},
                           S("numero"));
    }
    // Returns the pk of a line in the given entry. Without extra columns the line has no product,
    // which is what the closing test relies on.
    qint64 item(qint64 numero, const QVariantMap& colunas = {}) {
        return InsereLinha(c(), S("entrad2"), Junta({{S("numero"), numero}}, colunas), S("pk"));
    }
    // Reads the stored row, with its columns joined by "|", bypassing the grid. A row that does
    // not exist gives an empty string, which is how a deletion is checked.
    QString linha(qint64 pk, const char* colunas) {
        return LinhasConsulta(c(), S("select ") + S(colunas) + S(" from entrad2 where pk = :p"),
                              {{S("p"), pk}})
            .value(0);
    }
    // Overwrites w without deleting what it pointed to, so a test that opens the window twice
    // deletes the first one itself. Settings and rows meant to be seen on opening must be written
    // before this call.
    TFrmEntradaProdutos2& abre(qint64 numero) {
        w = new TFrmEntradaProdutos2(nullptr, c(), numero, 1);
        // Stands in for the manager's password: the grid gets the next queued answer instead of a
        // dialog that would wait for a person.
        w->AutorizacaoGerente = [this]() -> std::optional<QString> {
            return gerentes.isEmpty() ? std::nullopt : gerentes.takeFirst();
        };
        w->show();
        QApplication::setActiveWindow(w);
        // The keys go to the focus widget, which needs an active window. A timeout is just a
        // warning here; the checks on focus or content show the consequence.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        return *w;
    }
    // Column numbers are looked up by field name, so the tests do not depend on positions. The
    // result serves the grid and its footer alike, as both have the same columns.
    int col(const char* campo) const { return w->coluna(S(campo)); }
    QModelIndex indice(int linha, const char* campo) {
        return w->GridEntrad2->model()->index(linha, col(campo));
    }
    void clica(int linha, const char* campo) {
        const QModelIndex i = indice(linha, campo);
        // The grid is wider than its viewport, and a click on a cell scrolled out of sight would
        // land nowhere. Scrolling comes before visualRect, since it changes the rectangle.
        w->GridEntrad2->scrollTo(i);
        QTest::mouseClick(w->GridEntrad2->viewport(), Qt::LeftButton, {},
                          w->GridEntrad2->visualRect(i).center());
    }
    void processa() {
        // Handling one event can queue another, such as an editor opening after the current cell
        // moves, so one round may not be enough.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    void tecla(Qt::Key k) {
        TeclaNoFoco(k);
        processa();
    }
    // Typed into the cell of the line and confirmed with Return.
    void digita(int linha, const char* campo, const QString& texto) {
        // The click makes the cell current, and the first typed character then opens its editor.
        // On a read-only cell the same keys have nothing to open.
        clica(linha, campo);
        DigitaNoFoco(texto);
        tecla(Qt::Key_Return);
    }
    QString foco() const {
        // No focus widget gives an empty name, so a comparison fails instead of dereferencing
        // null.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // The text as the user sees it, with a decimal comma and the station's number of decimals;
    // linha() gives the stored value instead.
    QString celula(int linha, const char* campo) { return indice(linha, campo).data().toString(); }

private Q_SLOTS:
    void initTestCase() {
        // Set before the first window opens, because the path of the layout file is built from
        // this folder.
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toUtf8());
        tdb = std::make_unique<TestDatabase>();
        // Profile 5 carries CFOP 1102 and 18 % ICMS; digitaItem() finds that rate on a line whose
        // product points to this profile.
        InserePerfilFiscal(c(), 5, S("1102"), V("18"),
                           {{S("descricao_cfop"), S("COMPRA PARA COMERCIALIZACAO")}});
        // The figures agree with one another: cost 5 plus a margin of 100 % is 10 in cash, and 10
        // % interest makes 11 on credit. A new cost therefore gives predictable prices.
        InsereProduto(c(), 10, S("ARROZ 5KG"),
                      {{S("custo"), V("5")},
                       {S("ml"), V("100")},
                       {S("preco_vista"), V("10")},
                       {S("juros"), V("10")},
                       {S("preco_prazo"), V("11")},
                       {S("codigo_perfil_fiscal"), 5},
                       {S("estoque"), V("7")}});
        // The one product that a search for "FEI" can find.
        InsereProduto(c(), 12, S("FEIJAO 1KG"), {{S("custo"), V("4")}, {S("codigo_perfil_fiscal"), 5}});
    }
    void init() {
        // The rows that hang on an item go first, then the items, then the headers, so nothing is
        // left pointing at a deleted row.
        for (const char* t :
             {"log_entrad2", "entrad_lote", "entrad_grade", "entrad2", "entrad1", "parametros_produtos"})
            c().exec(S("delete from ") + S(t));
        // The base settings: two decimals everywhere, no pro-rating, and a stock that entries do
        // not alter. Tests that need others update this row before opening the window.
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, casas_decimais, "
                   "casas_decimais_entrada, altera_estoque_entrada) values (1, 'N', 2, 2, false)"));
        // Closing a window stores its layout, so a file left by an earlier test would bring back
        // moved or resized columns.
        QFile::remove(ArquivoGradeEntradaProdutos());
        semPrompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup() {
        delete w;
        // The hooks are global and may hold lambdas that refer to a finished test's local
        // variables, so they are emptied after each test.
        DialogosItemEntrada() = {};
        OperacoesEntrada() = {};
        CONFERE(*semPrompts);
        semPrompts.reset();
    }

    // The caption, the columns in order, the yellow ones, the stock column by the setting, the
    // decimals of cost and prices.
    void colunas() {
        const qint64 n = entrada();
        // The values have more digits than the station shows: 1.23456 becomes 1,23 with two
        // decimals and 1,2346 with four.
        item(n, {{S("custo_un"), V("1.23456")}, {S("preco_vista"), V("10.125")}, {S("qtd"), V("2.5")}});
        abre(n);
        QCOMPARE(w->windowTitle(), S("Entrada De Produtos"));
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QStringList legendas;
        for (int i = 0; i < w->GridEntrad2->model()->columnCount(); ++i)
            legendas << w->GridEntrad2->model()->headerData(i, Qt::Horizontal).toString();
        // Joining the captions checks their order and number in one comparison. The leading space
        // in " PIS" and " COFINS" belongs to the caption.
        QCOMPARE(
            legendas.join(u','),
            S("Código,Produto,UN,Estoque,Custo UN Ant.,Custo UN,QTD,Custo Total,Margem de Lucro %,"
              "Preço à Vista Ant.,Preço à Vista,Juro à Prazo,Preço à Prazo Ant.,Preço à Prazo,Preço Gelado,"
              "Desconto,NCM,Código CFOP,CFOP,CST ICMS,% ICMS,ICMS,% ICMS ST,SUBST.,% Margem de Valor Adic. "
              "ICMS ST,CST IPI,% IPI,IPI,CST PIS,% PIS, PIS,CST COFINS,% COFINS, COFINS,% Redução ICMS,"
              "% Despesa,Valor Despesa,Frete"));
        // altera_estoque_entrada is false in the base settings, so the stock column is hidden in
        // the grid and in the footer, which have to match.
        QVERIFY(w->GridEntrad2->isColumnHidden(col("estoque")));
        QVERIFY(w->Rodape->isColumnHidden(col("estoque")));
        // the footer's cells stand under their columns from the start
        QCOMPARE(w->Rodape->columnWidth(col("nome_produto")),
                 w->GridEntrad2->columnWidth(col("nome_produto")));
        for (const char* amarela : {"custo_un_anterior", "preco_vista_anterior"})
            QCOMPARE(indice(0, amarela).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QVERIFY(!indice(0, "custo_un").data(Qt::BackgroundRole).isValid());
        QCOMPARE(celula(0, "custo_un"), S("1,23"));
        QCOMPARE(celula(0, "preco_vista"), S("10,12")); // the half to the even neighbour
        QCOMPARE(celula(0, "qtd"), S("2,50"));
        // The window is opened anew after the update, so that it starts under the changed
        // settings.
        delete w;

        c().exec(S("update parametros_produtos set casas_decimais = 3, casas_decimais_entrada = 4, "
                   "altera_estoque_entrada = true"));
        abre(n);
        QVERIFY(!w->GridEntrad2->isColumnHidden(col("estoque")));
        QCOMPARE(celula(0, "custo_un"), S("1,2346"));
        QCOMPARE(celula(0, "preco_vista"), S("10,125"));
    }

    // A typed entry: F2 opens "Código" with its status text; the code brings the product with
    // quantity 1; the cost asks once, and opens again; the footer sums; F3 deletes after the question.
    void digitaItem() {
        const qint64 n = entrada();
        abre(n);
        QVERIFY(w->incluir->isEnabled() && w->excluir->isEnabled());
        w->GridEntrad2->setFocus();
        tecla(Qt::Key_F2);
        QCOMPARE(w->Entrad2->rowCount(), 1);
        QCOMPARE(foco(), S("codigo_produto"));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        // The letter never reaches the editor: "1a0" leaves "10", which is the code of the first
        // product.
        DigitaNoFoco(S("1a0"));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), S("10"));
        tecla(Qt::Key_Return);
        QCOMPARE(celula(0, "nome_produto"), S("ARROZ 5KG"));
        QCOMPARE(celula(0, "qtd"), S("1,00"));
        // Enter moved on; the status text went with the code's editor
        QCOMPARE(w->GridEntrad2->currentIndex().column(), col("nome_produto"));
        QCOMPARE(w->StatusBar1->currentMessage(), QString());

        digita(0, "qtd", S("3"));
        {
            ScriptedPrompts p;
            // Yes keeps the margin of 100 % and recalculates the prices: cost 6 gives 12 in cash
            // and, with 10 % interest, 13.20 on credit. The total is 3 × 6 = 18.
            p.expect(S("Deseja atualizar o preço de venda?"), PromptAnswer::Yes);
            digita(0, "custo_un", S("6"));
            CONFERE(p);
        }
        // Without a current line the pk falls back to 0, which matches no row, and the comparison
        // fails cleanly.
        QCOMPARE(linha(w->PkAtual().value_or(0), "custo_total, preco_vista, preco_prazo"),
                 S("18.00|12.000|13.200"));
        // the cost cell is open again; Return without a change asks nothing and moves on
        QCOMPARE(foco(), S("custo_un"));
        // "QTD" is the column right after "Custo UN", so this is the normal step to the right.
        tecla(Qt::Key_Return);
        QCOMPARE(w->GridEntrad2->currentIndex().column(), col("qtd"));
        QCOMPARE(w->Soma(S("custo_total")), S("18,00"));
        {
            ScriptedPrompts p;
            // No keeps the price of 12 and lets the margin absorb the new cost: 12 over 8 is 50 %.
            p.expect(S("Deseja atualizar o preço de venda?"), PromptAnswer::No);
            digita(0, "custo_un", S("8"));
            CONFERE(p);
        }
        QCOMPARE(celula(0, "ml"), S("50,00"));
        QCOMPARE(celula(0, "preco_vista"), S("12,00"));
        QCOMPARE(celula(0, "icms"), S("18,00")); // the product's profile
        digita(0, "icms", S("12"));
        QCOMPARE(celula(0, "valor_icms"), S("2,88")); // 12 % of 3 × 8 over the cost as typed
        QCOMPARE(w->Soma(S("valor_icms")), S("2,88"));

        // F2 on a line's cell adds a line: it is not the grid's edit key here
        clica(0, "custo_un");
        tecla(Qt::Key_F2);
        QCOMPARE(w->Entrad2->rowCount(), 2);
        QCOMPARE(w->GridEntrad2->currentIndex().row(), 1);
        QCOMPARE(foco(), S("codigo_produto"));
        // With a cell editor open, Escape ends the editing and leaves the window open. In
        // layoutDaEstacao() the same key closes the window, because the grid itself has the focus.
        tecla(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // Delete in the grid does nothing; F3 asks and deletes the current line
        w->GridEntrad2->setFocus();
        tecla(Qt::Key_Delete);
        QCOMPARE(w->Entrad2->rowCount(), 2);
        {
            ScriptedPrompts p;
            // The current line is the empty second one, so the product line must be what remains.
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(w->Entrad2->rowCount(), 1);
        QCOMPARE(celula(0, "nome_produto"), S("ARROZ 5KG"));
    }

    // An unknown code: the message, the line cleared, and the cursor back in "Código".
    void codigoNaoEncontrado() {
        const qint64 n = entrada();
        item(n, {{S("qtd"), V("1")}});
        abre(n);
        ScriptedPrompts p;
        // Code 999 belongs to neither of the two products inserted for the run.
        p.expect(S("Código Não Encontrado !"));
        digita(0, "codigo_produto", S("999"));
        CONFERE(p);
        // The cursor goes back to the cell through queued events; the focus and the flag are
        // checked once these have run.
        processa();
        QCOMPARE(foco(), S("codigo_produto"));
        QVERIFY(!w->CodigoNaoEncontrado);
        QCOMPARE(celula(0, "codigo_produto"), QString());
    }

    // F6 in "Código" opens "Pesquisa De Produtos"; the chosen product fills the line and the cost
    // cell opens.
    void pesquisaProduto() {
        const qint64 n = entrada();
        // Quantity 4 is chosen to differ from 1: taking a product from the search resets it to 1.
        item(n, {{S("qtd"), V("4")}});
        abre(n);
        clica(0, "codigo_produto");
        // Opens the editor, where F6 is handled. The typed "1" is not kept, as the chosen
        // product's code 12 replaces it.
        DigitaNoFoco(S("1"));
        QString titulo;
        // The search is modal, so the first function does not return until the second, run inside
        // the open search, has confirmed it.
        QVERIFY(naPesquisa([&] { tecla(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("FEI"));
                               j.confirmar->click();
                           }));
        // The checks on focus need this window active again after the search has closed.
        QApplication::setActiveWindow(w);
        processa();
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Produtos"));
        QCOMPARE(celula(0, "codigo_produto") + S("|") + celula(0, "nome_produto") + S("|") + celula(0, "qtd"),
                 S("12|FEIJAO 1KG|1,00"));
        QCOMPARE(foco(), S("custo_un"));
    }

    // The profile code's button opens "Pesquisa De CFOP "; the chosen profile gives its code and CFOP.
    void pesquisaCfop() {
        const qint64 n = entrada();
        // The stored rate of 7 differs from the profile's 18, which shows that choosing a profile
        // here leaves the line's rate alone.
        const qint64 pk = item(n, {{S("qtd"), V("1")}, {S("icms"), V("7")}});
        abre(n);
        clica(0, "codigo_cfop");
        // The button belongs to the cell's editor, which does not exist until a key opens it.
        DigitaNoFoco(S("9"));
        QToolButton* botao = QApplication::focusWidget()->findChild<QToolButton*>();
        QVERIFY(botao);
        QString titulo;
        QVERIFY(naPesquisa([&] { QTest::mouseClick(botao, Qt::LeftButton); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("COMPRA"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(w);
        processa();
        QCOMPARE(titulo, S("Pesquisa De CFOP "));
        QCOMPARE(linha(pk, "codigo_cfop, cfop, icms"), S("5|1102|7.00"));
    }

    // The code cell's second button: the product register, modal while open, nothing taken back.
    void cadastroProdutos() {
        const qint64 n = entrada();
        const qint64 pk = item(n, {{S("qtd"), V("1")}});
        abre(n);
        clica(0, "codigo_produto");
        DigitaNoFoco(S("1"));
        QToolButton* botao = nullptr;
        // This editor has more than one button, so the right one is recognised by the name of its
        // action.
        for (QToolButton* b : QApplication::focusWidget()->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->objectName() == u"cadastroProduto")
                botao = b;
        QVERIFY(botao);
        bool modal = false;
        // Queued before the click, because the click does not return while the register is open.
        // The timer fires inside the register's own event loop, records its state and closes it.
        QTimer::singleShot(0, [&] {
            modal = FrmCadastroProdutos && FrmCadastroProdutos->isVisible() && FrmCadastroProdutos->isModal();
            if (FrmCadastroProdutos)
                FrmCadastroProdutos->close();
        });
        QTest::mouseClick(botao, Qt::LeftButton);
        processa();
        QVERIFY(modal);
        QVERIFY(!FrmCadastroProdutos);
        // Both columns are still null, leaving just the separator.
        QCOMPARE(linha(pk, "codigo_produto, nome_produto"), S("|"));
        QVERIFY(w->isVisible());
    }

    // Button states and read-only cells by the entry's kind.
    void porTipoDeEntrada_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<bool>("botoes");
        QTest::addColumn<QStringList>("editaveis"); // of Código, Produto, UN, Custo UN, Custo Total
        QTest::newRow("digitada") << "N"
                                  << "N" << true
                                  << QStringList{S("codigo_produto"), S("nome_produto"), S("un"),
                                                 S("custo_un")};
        // The product of an imported line is fixed, while its unit and unit cost can still be
        // changed. "Custo Total" is tried in all three rows and is editable in none.
        QTest::newRow("importada") << "S"
                                   << "N" << true << QStringList{S("un"), S("custo_un")};
        QTest::newRow("lançada") << "N"
                                 << "S" << false << QStringList();
    }
    void porTipoDeEntrada() {
        QFETCH(QString, xml);
        QFETCH(QString, lancado);
        QFETCH(bool, botoes);
        QFETCH(QStringList, editaveis);
        // The temporary byte arrays live until the whole call has ended, so the raw pointers stay
        // valid while entrada() uses them.
        const qint64 n = entrada(xml.toLatin1().constData(), lancado.toLatin1().constData());
        item(n, {{S("codigo_produto"), 10}, {S("qtd"), V("1")}, {S("custo_un"), V("5")}, {S("un"), S("UN")}});
        abre(n);
        QCOMPARE(w->incluir->isEnabled(), botoes);
        QCOMPARE(w->excluir->isEnabled(), botoes);
        QStringList e;
        // The fields are tried in the order of the lists in the data function, since the
        // comparison depends on order.
        for (const char* campo : {"codigo_produto", "nome_produto", "un", "custo_un", "custo_total"})
            if (indice(0, campo).flags() & Qt::ItemIsEditable)
                e << S(campo);
        QCOMPARE(e, editaveis);
        // no cell of a posted entry opens: typed keys change nothing
        if (!botoes) {
            clica(0, "custo_un");
            DigitaNoFoco(S("9"));
            tecla(Qt::Key_Return);
            QCOMPARE(linha(w->PkAtual().value_or(0), "custo_un"), S("5.00000"));
            w->GridEntrad2->setFocus();
            tecla(Qt::Key_F2);
            QCOMPARE(w->Entrad2->rowCount(), 1);
        }
    }

    // The quantity of an imported, pro-rated entry waits for a manager.
    void quantidadeComGerente() {
        // Both conditions are needed before a manager is asked: pro-rating on at the station, and
        // an entry that came from an XML.
        c().exec(S("update parametros_produtos set calcular_custo_ratear = 'S'"));
        const qint64 n = entrada("S");
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("2")},
                                   {S("custo_un"), V("5")},
                                   {S("custo_sem_imposto"), V("5")},
                                   {S("custo_total"), V("10")}});
        abre(n);
        // The first request is refused and the second is granted by "GERENTE".
        gerentes << std::nullopt << S("GERENTE");
        digita(0, "qtd", S("3"));
        // After the refusal the stored quantity and the displayed one are both back at 2.
        QCOMPARE(linha(pk, "qtd"), S("2.000"));
        QCOMPARE(celula(0, "qtd"), S("2,00"));
        digita(0, "qtd", S("4"));
        // The granted change recalculates the total: 4 × 5 = 20.
        QCOMPARE(linha(pk, "qtd, custo_total"), S("4.000|20.00"));
        // One log row, for the granted change; the refused attempt left none.
        QCOMPARE(LinhasConsulta(c(), S("select coluna, valor, gerente from log_entrad2")),
                 QStringList{S("QTD|4|GERENTE")});
    }

    // The dialogs' buttons: refused on an empty grid, nothing without a dialog installed, and the
    // sums after the grade dialog and the conversion dialog's answer.
    void dialogos() {
        const qint64 n = entrada();
        abre(n);
        for (QPushButton* b : {w->lote, w->grade, w->conversao, w->promocao}) {
            ScriptedPrompts p;
            p.expect(S("Nenhum produto selecionado, impossivel continuar!"));
            QTest::mouseClick(b, Qt::LeftButton);
            processa();
            CONFERE(p);
        }
        // The line is inserted while no window is open, so the next one loads it on opening.
        delete w;
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("2")},
                                   {S("custo_un"), V("3")},
                                   {S("custo_total"), V("6")}});
        abre(n);
        // No dialog is installed yet. The clicks must neither show a message nor change the line.
        for (QPushButton* b : {w->lote, w->grade, w->conversao, w->promocao})
            QTest::mouseClick(b, Qt::LeftButton);
        processa();
        QCOMPARE(linha(pk, "qtd, controlar_grade, controlar_lote"), S("2.000|N|N"));

        TItemDialogoEntrada recebido;
        // Plays the grade dialog by storing 5 pieces. The line then takes its quantity from the
        // grade, giving 5 × 3 = 15, and is marked as controlled by grade.
        DialogosItemEntrada().Grade = [&](QWidget*, db::Connection& cc, const TItemDialogoEntrada& i) {
            recebido = i;
            InsereLinha(
                cc, S("entrad_grade"),
                {{S("numero"), i.numero}, {S("codigo_produto"), i.codigo_produto}, {S("qtd"), V("5")}});
        };
        // The answer replaces quantity and unit cost together: 60 × 0.5 = 30, so the total changes
        // from 15 to 30.
        DialogosItemEntrada().Conversao =
            [&](QWidget*, db::Connection&, const TItemDialogoEntrada&) -> std::optional<TConversaoEntrada> {
            return TConversaoEntrada{D("60"), D("0.5")};
        };
        w->GridEntrad2->setFocus();
        tecla(Qt::Key_F5);
        QCOMPARE(recebido.pk, pk);
        QCOMPARE(recebido.codigo_produto, qint64(10));
        QVERIFY(!recebido.somenteLeitura);
        QCOMPARE(linha(pk, "qtd, custo_total, controlar_grade"), S("5.000|15.00|S"));
        QCOMPARE(celula(0, "qtd"), S("5,00"));
        QTest::mouseClick(w->conversao, Qt::LeftButton);
        processa();
        QCOMPARE(linha(pk, "qtd, custo_un, custo_total"), S("60.000|0.50000|30.00"));
    }

    // The layout kept in "ConfgridEntradProd.ini" of the program's folder: stored on closing,
    // restored by the next opening, whoever uses the station.
    void layoutDaEstacao() {
        const qint64 n = entrada();
        item(n, {{S("codigo_produto"), 10}});
        // The two openings carry different users' stamps, which shows that the layout does not
        // depend on the user.
        abre(n).Carimbo = S(" MARIA");
        QCOMPARE(QFileInfo(ArquivoGradeEntradaProdutos()).fileName(), S("ConfgridEntradProd.ini"));
        QVERIFY(ArquivoGradeEntradaProdutos().startsWith(pasta.path()));
        QHeaderView* h = w->GridEntrad2->horizontalHeader();
        h->resizeSection(col("nome_produto"), 333);
        // Moves "QTD" to the front on screen. Its logical number stays the same, so col() remains
        // right and logicalIndex(0) reveals the move.
        h->moveSection(h->visualIndex(col("qtd")), 0);
        QCOMPARE(w->Rodape->columnWidth(col("nome_produto")), 333);
        w->GridEntrad2->setFocus();
        tecla(Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(QFile::exists(ArquivoGradeEntradaProdutos()));
        delete w;
        abre(n).Carimbo = S(" JOAO");
        h = w->GridEntrad2->horizontalHeader();
        QCOMPARE(h->sectionSize(col("nome_produto")), 333);
        QCOMPARE(h->logicalIndex(0), col("qtd"));
    }

    // Closing drops the lines without a product; the door from the entry screen, captioned with
    // the supplier.
    void fechaPelaEntrada() {
        const qint64 n = entrada();
        // One line without a product and one with product 10, to see which of them closing
        // removes.
        const qint64 vazio = item(n), cheio = item(n, {{S("codigo_produto"), 10}});
        InstalaItensEntrada();
        // The same day as the header's emission date, so the entry belongs to the day on which the
        // entry screen opens.
        Clock::setFixed(QDateTime(QDate(2026, 5, 20), QTime(9, 0)));
        TFrmEntradaProdutos e(nullptr, &c(), 1, S("MARIA"));
        e.show();
        QString titulo;
        bool maximizada = false;
        // Queued before produtosClick(), which blocks until the dialog closes. If no dialog
        // appears, the title stays empty and the comparison after the call fails.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmEntradaProdutos2*>(QApplication::activeModalWidget());
            QVERIFY(d);
            titulo = d->windowTitle();
            maximizada = d->windowState() & Qt::WindowMaximized;
            QTest::keyClick(d->GridEntrad2, Qt::Key_Escape);
        });
        e.produtosClick();
        QCOMPARE(titulo, S("Entrada De Produtos - Fornecedor: DISTRIBUIDORA SUL"));
        QVERIFY(maximizada);
        QCOMPARE(linha(vazio, "pk"), QString());
        QCOMPARE(linha(cheio, "codigo_produto"), S("10"));
        // The clock is shared by the whole program, so it must not stay fixed for the tests that
        // follow.
        Clock::release();
    }
};

QTEST_MAIN(TstFrmEntradaProdutos2)
#include "tst_frmentradaprodutos2.moc"
