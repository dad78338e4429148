/*
 * Drives the kit page of the product register against a test database and checks that saving a
 * component rewrites the kit's cost, cash price, credit price, interest and margin. init seeds two
 * empty kits and two plain products, and a test then opens the form, works the editors and buttons
 * as a user would, and compares what is shown with what is stored. Expected warnings and questions
 * are scripted before the action that raises them, because the answer is needed while that action
 * is still running. The kit figures come from the components' totals: cost 10, cash 17 and credit
 * 20 give interest 20/17 - 1 = 17.65% and margin 17/10 - 1 = 70%. Screen values use a decimal
 * comma and stored values a point, so the two kinds of expectation are not interchangeable.
 */
#include "catalogue/KitProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "shell/PesquisaDados.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
// The order matters to textos(): cost, margin, cash price, interest, credit price. For SABONETE
// that reads 3,00, 66,67, 5,00, 20,00, 6,00. It differs from the order used by registro() and
// kit(), which put the two prices before interest and margin.
const char* const kPrecosKit[] = {"cxDBCurrencyEdit2", "cxDBCurrencyEdit3", "cxDBCurrencyEdit4",
                                  "cxDBCurrencyEdit5", "cxDBCurrencyEdit6"};
} // namespace

// Qt Test calls init and cleanup around each test slot, so no test sees rows left by another. The
// form is a local of the test and is destroyed before cleanup drops the database beneath it.
class TstFrmProdutosKit : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, not owned: set in init and usable until cleanup resets tdb.
    db::Connection* c = nullptr;
    // Backs the configuration folder named in the environment; the directory is deleted with this
    // object, so it has to live as long as the test.
    std::unique_ptr<QTemporaryDir> pasta;

    // Fields come back joined by a bar and rows by a line break, which lets one string comparison
    // cover several columns and rows.
    QString linha(const QString& sql, const db::Params& p = {}) { return Linhas(*c, sql, p); }
    // Order: name, cost, cash, credit, interest, margin. The casts fix cost and prices at two
    // decimals, so the expected text is "10.00" whatever scale the column keeps.
    QString kit(qint64 codigo = 100) {
        return linha(S("select nome, custo::numeric(14,2), preco_vista::numeric(14,2), "
                       "preco_prazo::numeric(14,2), juros, ml "
                       "from produtos where codigo = :c"),
                     {{S("c"), codigo}});
    }
    // Sorted by pk, so components appear in the order they were added. A kit with no components
    // gives an empty string.
    QString componentes(qint64 codigo = 100) {
        return linha(
            S("select codigo_produto_kit, nome_produto_kit, qtd, custo, ml, preco_vista, juros, preco_prazo, "
              "custo_total, preco_vista_total, preco_prazo_total from produtos_kit where codigo_produto = :c "
              "order by pk"),
            {{S("c"), codigo}});
    }
    // Prices are given ready-made and are not derived here, so the caller has to pass figures that
    // agree with each other. Stock is 0 for all of them.
    void produto(qint64 codigo, const char* nome, const char* tipo, const char* custo, const char* ml,
                 const char* vista, const char* juros, const char* prazo) {
        test::InsereProduto(*c, codigo, S(nome),
                            {{S("tipo"), S(tipo)},
                             {S("custo"), V(custo)},
                             {S("ml"), V(ml)},
                             {S("preco_vista"), V(vista)},
                             {S("juros"), V(juros)},
                             {S("preco_prazo"), V(prazo)},
                             {S("estoque"), 0}});
    }

    std::unique_ptr<TFrmCadastroProdutos> abre() {
        return test::AbreCadastroProdutos(
            *c, [](TFrmCadastroProdutos& w) { w.TextoPainelUsuario = [] { return S("Usuário: gerente"); }; });
    }
    // Searches the product by its code and shows it on the record page.
    void mostra(TFrmCadastroProdutos& w, qint64 codigo) {
        // Goes back to the search page first, because a test may call this while the record page
        // of another product is showing.
        w.Paginas->setCurrentWidget(w.PaginaPesquisa);
        test::PesquisaCodigoProduto(w, codigo);
        w.MostraPaginaCadastro();
    }
    // The kit on the record page with its kit page shown.
    std::unique_ptr<TFrmCadastroProdutos> abreKit(qint64 codigo = 100) {
        auto w = abre();
        mostra(*w, codigo);
        w->cxPageControl2->setCurrentWidget(w->PaginaKit);
        return w;
    }
    // Looks only below the kit page, so an editor of the register cannot be picked up by mistake.
    // A missing name aborts the run through qFatal: QVERIFY returns without a value and cannot be
    // used in a function that returns a pointer.
    QLineEdit* editor(TFrmCadastroProdutos& w, const char* nome) {
        auto* e = w.PaginaKit->findChild<QLineEdit*>(S(nome));
        if (!e)
            qFatal("no editor %s", nome);
        return e;
    }
    // Types into a kit editor as a user does, replacing its text; the editor keeps the focus.
    void digita(TFrmCadastroProdutos& w, const char* nome, const QString& t) {
        // Taking the focus makes the previously focused editor lose it, so that editor's leaving
        // rules run before the first key arrives. The selection is replaced by the first key
        // typed; with an empty text no key is sent and the old content stays.
        QLineEdit* e = editor(w, nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    // A new component: its code typed and left, its quantity typed, then Salvar.
    void componente(TFrmCadastroProdutos& w, qint64 codigo, const char* qtd) {
        // Works only while the page is browsing, since incluir7 is disabled when a row is open.
        QTest::mouseClick(w.Kit->incluir7, Qt::LeftButton);
        digita(w, "codigo_produto_kit", QString::number(codigo));
        digita(w, "qtd_kit", S(qtd));
        // The focus is moved explicitly, so the quantity is left before the click and this does
        // not hang on whether the button takes focus when clicked.
        w.Kit->salvar7->setFocus();
        QTest::mouseClick(w.Kit->salvar7, Qt::LeftButton);
    }
    // Eight texts: code, name and quantity, then the prices in the order of kPrecosKit. Tests
    // index into it, for example [1] for the name.
    QStringList textos(TFrmCadastroProdutos& w) {
        QStringList l;
        for (const char* n : {"codigo_produto_kit", "nome_produto_kit", "qtd_kit"})
            l << editor(w, n)->text();
        for (const char* n : kPrecosKit)
            l << editor(w, n)->text();
        return l;
    }
    // The record page's five price editors: cost, cash, credit, interest, margin.
    QString registro(TFrmCadastroProdutos& w) {
        // Same order as the figures in kit(), without the name, so both can be checked side by
        // side: "10,00|17,00" here against "10.00|17.00" there.
        QStringList l;
        for (const char* n : {"custo", "preco_vista", "preco_prazo", "juros", "ml"})
            l << w.texto(S(n))->text();
        return l.join(u'|');
    }
    // Columns without a sum contribute an empty text, which is why the expected strings contain
    // runs of bars.
    QString rodape(TFrmCadastroProdutos& w) {
        QStringList l;
        for (int i = 0; i < w.Kit->RodapeKit->model()->columnCount(); ++i)
            l << w.Kit->RodapeKit->model()->index(0, i).data().toString();
        return l.join(u'|');
    }
    // Reads the model's own text by field name, not the grid's display: the same total is "12.00"
    // here and "12,00" in a grid cell.
    QStringList coluna(TFrmCadastroProdutos& w, const char* campo) {
        QStringList l;
        const int f = w.Kit->ProdutosKit->fieldIndex(S(campo));
        for (int r = 0; r < w.Kit->ProdutosKit->rowCount(); ++r)
            l << w.Kit->ProdutosKit->text(r, f);
        return l;
    }
    // This and botoesEditando are not opposites: each demands one exact state of all five buttons
    // and the grid, so a half-switched page fails both.
    bool botoesNavegando(TFrmCadastroProdutos& w) {
        return w.Kit->incluir7->isEnabled() && w.Kit->excluir7->isEnabled() && w.Kit->alterar7->isEnabled() &&
               !w.Kit->salvar7->isEnabled() && !w.Kit->abandonar7->isEnabled() && w.Kit->GridKit->isEnabled();
    }
    // The grid has to be off while a row is open, otherwise the user could move to another row and
    // leave the typed one behind.
    bool botoesEditando(TFrmCadastroProdutos& w) {
        return !w.Kit->incluir7->isEnabled() && !w.Kit->excluir7->isEnabled() &&
               !w.Kit->alterar7->isEnabled() && w.Kit->salvar7->isEnabled() &&
               w.Kit->abandonar7->isEnabled() && !w.Kit->GridKit->isEnabled();
    }
    // Runs `passos` on the component lookup once it is shown; it is closed afterwards in any case,
    // so that a failing check cannot leave the modal window waiting.
    void naPesquisa(const std::function<void(TFrmPesquisaComum&)>& passos, bool* aberta = nullptr) {
        // Must be called before the lookup is triggered. The trigger blocks in the modal window's
        // own event loop, and it is that loop which fires this timer and runs the steps.
        QTimer::singleShot(0, [passos, aberta] {
            QPointer<TFrmPesquisaComum> j(FrmPesquisaSimples);
            // Written before the steps run, so it tells whether the window had opened, not whether
            // it is still open afterwards.
            if (aberta)
                *aberta = j && j->isVisible();
            if (!j || !j->isVisible())
                return;
            // A failed check inside the steps returns only from the steps, so the closing below
            // still runs. The QPointer turns null if they destroyed the window.
            passos(*j);
            if (j && j->isVisible()) {
                // Marks the search as not confirmed before closing it, so a forced close does not
                // pass for a choice.
                j->PesquisaConfirmada = false;
                j->reject();
            }
        });
    }

private Q_SLOTS:
    // Sends QStandardPaths to Qt's test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        // Set before the database and the form are created, so that anything built for the test
        // already finds the temporary folder.
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The report prints the date and time, so a fixed clock is what makes its text comparable:
        // 14/03/2026, 10:05.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 5)));
        // Both kits start with zero prices and no components, so any other figure in them was put
        // there by a test.
        produto(100, "KIT PRESENTE", "K", "0", "0", "0", "0", "0");
        produto(101, "KIT BANHO", "K", "0", "0", "0", "0", "0");
        // The figures agree with each other: 5/3 gives a margin of 66.67% and 6/5 interest of 20%.
        // TOALHA likewise has 7/4 = 75% and 8/7 = 14.29%.
        produto(1, "SABONETE", "P", "3.00", "66.67", "5.00", "20.00", "6.00");
        produto(2, "TOALHA", "P", "4.00", "75.00", "7.00", "14.29", "8.00");
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
        // Cleared before the folder is deleted, so the variable does not name a directory that is
        // gone.
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
        pasta.reset();
    }

    // The page at rest: headings, button texts, read-only editors and the empty footer, for a kit
    // that has no components yet.
    void pagina() {
        auto w = abreKit();
        QCOMPARE(w->cxPageControl2->currentWidget(), w->PaginaKit);
        // Stays attached until the test ends, so the model is also checked for consistency while
        // the page changes to another product below.
        QAbstractItemModelTester tester(w->Kit->ProdutosKit,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList titulos;
        for (int i = 0; i < w->Kit->ProdutosKit->columnCount(); ++i)
            titulos << w->Kit->ProdutosKit->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{S("Código"), S("Produto"), S("Custo"), S("Custo Tot."), S("QTD"),
                                       S("%ML"), S("Preço Vista"), S("Vista Tot."), S("Juros"),
                                       S("Preço Prazo"), S("Prazo Tot.")}));
        QCOMPARE(w->Kit->ProdutosKit->rowCount(), 0);
        // With no rows the six summed columns show 0,00 instead of staying blank; code, name,
        // quantity, margin and interest have no sum.
        QCOMPARE(rodape(*w), S("||0,00|0,00|||0,00|0,00||0,00|0,00"));
        const QList<std::array<QString, 3>> botoes{
            {S("incluir7"), S(" &Incluir - [F2] "), S("Incluir Novo Registro")},
            {S("excluir7"), S("&Excluir - [F3] "), S("Excluir Registro Atual")},
            {S("alterar7"), S("&Alterar - [F4]"), S("Alterar Registro Atual")},
            {S("salvar7"), S("&Salvar - [F7]"), S("Salvar Inclusão Ou Alteração Do Registro")},
            {S("abandonar7"), S("[F8] - A&bandonar"), S("Abandonar Inclusão Ou Alteração Do Registro")},
            {S("Imprimir"), S("Imprimir"), S("Imprimir")}};
        // The texts are compared exactly, including the blanks around some captions and the
        // ampersand that sets the shortcut letter.
        for (const auto& b : botoes) {
            auto* p = w->PaginaKit->findChild<QPushButton*>(b[0]);
            QVERIFY2(p, qPrintable(b[0]));
            QCOMPARE(p->text(), b[1]);
            QCOMPARE(p->toolTip(), b[2]);
        }
        QVERIFY(botoesNavegando(*w));
        // The name is disabled, as it is filled from the code, while the other editors are only
        // read-only when browsing.
        QVERIFY(!editor(*w, "nome_produto_kit")->isEnabled());
        for (const char* n : {"codigo_produto_kit", "qtd_kit", "cxDBCurrencyEdit2", "cxDBCurrencyEdit6"})
            QVERIFY2(editor(*w, n)->isReadOnly(), n);
        // The record page's controls are still the ones the register finds by name.
        for (const char* n :
             {"codigo", "nome", "custo", "ml", "preco_vista", "juros", "preco_prazo", "qtd"}) {
            // Finding none is accepted; finding two, or one inside the kit page, is not. The
            // register looks its controls up by name, so a kit editor called "custo" could be
            // taken for the register's own.
            const QList<QWidget*> achados = w->findChildren<QWidget*>(S(n));
            QVERIFY2(achados.size() <= 1, n);
            for (QWidget* a : achados)
                QVERIFY2(!w->PaginaKit->isAncestorOf(a), n);
        }
        QVERIFY(w->cxTabSheet5->isAncestorOf(w->texto(S("custo"))));
        QCOMPARE(w->Kit->PesquisaDadosProdutos->TituloPesquisa, S("Pesquisa De Produtos"));
        // Another product than a kit: the page is off.
        mostra(*w, 1);
        QVERIFY(!w->cxPageControl2->isTabEnabled(w->cxPageControl2->indexOf(w->PaginaKit)));
    }

    // Follows two new components from typing to storage and checks the kit's prices after each
    // one, then the grid, the footer and the search list.
    void salvarReprecaOKit() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        QTest::mouseClick(w->Kit->incluir7, Qt::LeftButton);
        QVERIFY(botoesEditando(*w));
        QCOMPARE(w->Kit->salvar7->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QCOMPARE(w->Kit->abandonar7->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
        QCOMPARE(QApplication::focusWidget(), editor(*w, "codigo_produto_kit"));
        // Only digits reach the code.
        QTest::keyClicks(editor(*w, "codigo_produto_kit"), S("x1."));
        QCOMPARE(editor(*w, "codigo_produto_kit")->text(), S("1"));
        // Moving to the quantity leaves the code, and that is what looks up the product and fills
        // in its name and prices.
        digita(*w, "qtd_kit", S("2"));
        // The quantity still reads "2" as typed, because the editor has the focus; a stored row
        // shows two decimals, as with "1,00" further down.
        QCOMPARE(textos(*w), (QStringList{S("1"), S("SABONETE"), S("2"), S("3,00"), S("66,67"), S("5,00"),
                                          S("20,00"), S("6,00")}));
        // The register itself stays as it was: browsing, its Salvar off.
        QVERIFY(w->incluir->isEnabled() && !w->salvar->isEnabled());
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        QVERIFY(botoesNavegando(*w));
        // Two units of SABONETE: cost 2 × 3 = 6, cash 2 × 5 = 10, credit 2 × 6 = 12. Interest is
        // 12/10 - 1 = 20% and margin 10/6 - 1 = 66.67%.
        QCOMPARE(kit(), S("KIT PRESENTE|6.00|10.00|12.00|20.00|66.67"));
        componente(*w, 2, "1");
        CONFERE(prompts);
        QCOMPARE(componentes(), S("1|SABONETE|2.00|3.00|66.67|5.00|20.00|6.00|6.00|10.00|12.00\n"
                                  "2|TOALHA|1.00|4.00|75.00|7.00|14.29|8.00|4.00|7.00|8.00"));
        // TOALHA adds 4, 7 and 8 to the totals. Interest and margin are worked out again from the
        // sums 10, 17 and 20, not added or averaged over the components.
        QCOMPARE(kit(), S("KIT PRESENTE|10.00|17.00|20.00|17.65|70.00"));
        // Shown on the record page, and the re-pricing is not a price change of the register.
        QCOMPARE(registro(*w), S("10,00|17,00|20,00|17,65|70,00"));
        // The register logs price changes in alteracao_preco; a kit re-priced by its components
        // must leave no row there.
        QCOMPARE(Conta(*c, S("select count(*) as n from alteracao_preco")), 0);
        QCOMPARE(w->cxPageControl2->currentWidget(), w->PaginaKit);
        QVERIFY(w->incluir->isEnabled() && w->alterar->isEnabled() && !w->salvar->isEnabled());
        // The grid, its current row (the one saved) and the footer of sums.
        QCOMPARE(coluna(*w, "codigo_produto_kit"), (QStringList{S("1"), S("2")}));
        QCOMPARE(w->Kit->GridKit->currentIndex().row(), 1);
        QCOMPARE(textos(*w).mid(0, 3), (QStringList{S("2"), S("TOALHA"), S("1,00")}));
        // Unit prices and totals are summed separately: cost 3 + 4 = 7 beside 6 + 4 = 10, cash 5 +
        // 7 = 12 beside 10 + 7 = 17.
        QCOMPARE(rodape(*w), S("||7,00|10,00|||12,00|17,00||14,00|20,00"));
        // Column 7 is the cash total of the first row, 2 × 5, shown with a comma.
        QCOMPARE(w->Kit->GridKit->model()->index(0, 7).data().toString(), S("10,00"));
        // The search grid holds the stored kit too.
        const int f = w->GridTable->fieldIndex(S("preco_vista"));
        // Compared as numbers, so 17 and 17.00 count as equal.
        QCOMPARE(Decimal::fromString(w->GridTable->text(0, f)), Decimal::fromString(S("17")));
    }

    // Goes through the refusals of the kit page. After each one the row must still be open, the
    // focus must be on the field to correct and nothing may have been stored.
    void mensagens() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        // The kit has no components, so there is no current row to alter or delete, and the page
        // has to go on browsing.
        prompts.expect(S("Nenhum Registro Selecionado Para Alteração !"));
        QTest::mouseClick(w->Kit->alterar7, Qt::LeftButton);
        CONFERE(prompts);
        prompts.expect(S("Nenhum registro selecionado para exclusão!"));
        QTest::mouseClick(w->Kit->excluir7, Qt::LeftButton);
        CONFERE(prompts);
        QVERIFY(botoesNavegando(*w));

        QTest::mouseClick(w->Kit->incluir7, Qt::LeftButton);
        prompts.expect(S("Preencha o código do produto!"));
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), editor(*w, "codigo_produto_kit"));
        QVERIFY(botoesEditando(*w));

        // Codes that do not stand: cleared with their warning, the focus back on the code.
        const struct {
            const char* codigo;
            const char* mensagem;
        } recusados[] = {{"101", "Código selecionado é de um kit, impossível continuar!"},
                         {"100", "Código selecionado é de um kit, impossível continuar!"},
                         {"999", "Código Não Encontrado !"},
                         {"99999999999999999999", "Código Não Encontrado !"}};
        for (const auto& r : recusados) {
            // Each round starts from a good code with its name showing, so the empty name checked
            // afterwards proves that the refusal cleared it.
            digita(*w, "codigo_produto_kit", S("2"));
            editor(*w, "qtd_kit")->setFocus();
            QCOMPARE(editor(*w, "nome_produto_kit")->text(), S("TOALHA"));
            // Scripted before the focus moves, because leaving the code is what raises the
            // message.
            prompts.expect(S(r.mensagem));
            digita(*w, "codigo_produto_kit", S(r.codigo));
            editor(*w, "qtd_kit")->setFocus();
            CONFERE(prompts);
            QVERIFY2(editor(*w, "codigo_produto_kit")->text().isEmpty(), r.codigo);
            QVERIFY2(editor(*w, "nome_produto_kit")->text().isEmpty(), r.codigo);
            QCOMPARE(QApplication::focusWidget(), editor(*w, "codigo_produto_kit"));
        }
        // A code typed and not left is looked up by Salvar, which stops at a refusal.
        digita(*w, "codigo_produto_kit", S("101"));
        prompts.expect(S("Código selecionado é de um kit, impossível continuar!"));
        // Called directly, not clicked, so the focus stays on the code and the lookup cannot come
        // from leaving the editor.
        w->Kit->salvar7Click();
        CONFERE(prompts);
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_kit")), 0);

        // Quantity empty, then 0.
        digita(*w, "codigo_produto_kit", S("2"));
        // The empty case has to come first: digita sends no key for an empty text, so it does not
        // clear the editor, which is still empty here only because no quantity has been typed.
        for (const char* qtd : {"", "0"}) {
            digita(*w, "qtd_kit", S(qtd));
            w->Kit->salvar7->setFocus();
            prompts.expect(S("Preencha a quantidade!"));
            QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
            CONFERE(prompts);
            QCOMPARE(QApplication::focusWidget(), editor(*w, "qtd_kit"));
            QVERIFY(botoesEditando(*w));
        }
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_kit")), 0);
        // Abandonar drops the row.
        QTest::mouseClick(w->Kit->abandonar7, Qt::LeftButton);
        QVERIFY(botoesNavegando(*w));
        QCOMPARE(textos(*w), (QStringList{QString(), QString(), QString(), QString(), QString(), QString(),
                                          QString(), QString()}));
        // A quantity beyond the column: the database refuses, nothing stays and the row stays open.
        QTest::mouseClick(w->Kit->incluir7, Qt::LeftButton);
        digita(*w, "codigo_produto_kit", S("2"));
        // A thirteen-digit quantity gets past the page's own checks, so the refusal comes from the
        // database while it is storing the row.
        digita(*w, "qtd_kit", S("9999999999999"));
        w->Kit->salvar7->setFocus();
        prompts.expectContaining(S("Não Foi Possível Gravar O Registro !"));
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        QVERIFY(botoesEditando(*w));
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_kit")), 0);
        // The kit's prices are still zero too: a component that fails to store must not leave the
        // kit re-priced.
        QCOMPARE(kit(), S("KIT PRESENTE|0.00|0.00|0.00|0.00|0.00"));
        // Correcting the quantity in the same open row is enough to save it, so the failure left
        // the page and the connection usable.
        digita(*w, "qtd_kit", S("1"));
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(kit(), S("KIT PRESENTE|4.00|7.00|8.00|14.29|75.00"));
    }

    // The kit row's own price chains, and an alteration of a row.
    void alteracaoDoComponente() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        componente(*w, 1, "2");
        componente(*w, 2, "1");
        // The row saved last is the current one, so the first has to be chosen before altering it.
        w->Kit->GridKit->setCurrentIndex(w->Kit->ProdutosKit->index(0, 0));
        QCOMPARE(textos(*w)[1], S("SABONETE"));
        // While browsing the editors take no typing and no rule runs.
        digita(*w, "cxDBCurrencyEdit4", S("9"));
        QCOMPARE(editor(*w, "cxDBCurrencyEdit4")->text(), S("5,00"));
        QTest::mouseClick(w->Kit->alterar7, Qt::LeftButton);
        QVERIFY(botoesEditando(*w));
        QCOMPARE(w->Kit->salvar7->toolTip(), S("Salvar Alteração Do Registro Atual"));
        QCOMPARE(w->Kit->abandonar7->toolTip(), S("Abandonar Alteração Do Registro Atual"));
        QCOMPARE(QApplication::focusWidget(), editor(*w, "codigo_produto_kit"));
        // The cash price changed: rule A with the whole interest; left: the margin over the cost.
        digita(*w, "cxDBCurrencyEdit4", S("6"));
        // Follows while typing, before the editor is left: 6 × 1.20 = 7,20.
        QCOMPARE(editor(*w, "cxDBCurrencyEdit6")->text(), S("7,20"));
        editor(*w, "qtd_kit")->setFocus();
        // The margin waits until the cash price is left: 6/3 - 1 = 100%. The price itself is put
        // into two decimals at the same moment.
        QCOMPARE(editor(*w, "cxDBCurrencyEdit3")->text(), S("100,00"));
        QCOMPARE(editor(*w, "cxDBCurrencyEdit4")->text(), S("6,00"));
        // The interest changed: the credit price with the interest's decimals.
        digita(*w, "cxDBCurrencyEdit5", S("5,4"));
        // 6 × 1.054 = 6.324, shown as 6,32. Cutting the interest to a whole 5% would give 6,30.
        QCOMPARE(editor(*w, "cxDBCurrencyEdit6")->text(), S("6,32"));
        // Leaving the interest prices the row from cost and margin again.
        editor(*w, "qtd_kit")->setFocus();
        // Cost 3 with a margin of 100% gives 6,00 again, so the second calculation agrees with the
        // first and nothing moves.
        QCOMPARE(editor(*w, "cxDBCurrencyEdit4")->text(), S("6,00"));
        QCOMPARE(editor(*w, "cxDBCurrencyEdit6")->text(), S("6,32"));
        // Abandonar shows the stored row again.
        QTest::mouseClick(w->Kit->abandonar7, Qt::LeftButton);
        QCOMPARE(textos(*w), (QStringList{S("1"), S("SABONETE"), S("2,00"), S("3,00"), S("66,67"), S("5,00"),
                                          S("20,00"), S("6,00")}));
        // Altered and saved: a quantity of 3 and a credit price typed, the interest follows it.
        QTest::mouseClick(w->Kit->alterar7, Qt::LeftButton);
        digita(*w, "qtd_kit", S("3"));
        digita(*w, "cxDBCurrencyEdit6", S("6,50"));
        // The credit price drives the interest: 6.50/5.00 - 1 = 30%. The cash price is not
        // touched.
        QCOMPARE(editor(*w, "cxDBCurrencyEdit5")->text(), S("30,00"));
        w->Kit->salvar7->setFocus();
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(componentes(), S("1|SABONETE|3.00|3.00|66.67|5.00|30.00|6.50|9.00|15.00|19.50\n"
                                  "2|TOALHA|1.00|4.00|75.00|7.00|14.29|8.00|4.00|7.00|8.00"));
        // The row now totals 9, 15 and 19.50; with TOALHA's 4, 7 and 8 the kit has 13, 22 and
        // 27.50. Interest is 27.5/22 - 1 = 25% and margin 22/13 - 1 = 69.23%.
        QCOMPARE(kit(), S("KIT PRESENTE|13.00|22.00|27.50|25.00|69.23"));
        QCOMPARE(registro(*w), S("13,00|22,00|27,50|25,00|69,23"));
        // The altered row stays current after saving, although it is not the last one.
        QCOMPARE(w->Kit->GridKit->currentIndex().row(), 0);
    }

    // Changes a component's price in the register and carries it, after the user's Yes, into the
    // kit row and from there into the kit.
    void precoDoComponenteLevadoAoKit() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        componente(*w, 1, "2");
        componente(*w, 2, "1");
        QCOMPARE(kit(), S("KIT PRESENTE|10.00|17.00|20.00|17.65|70.00"));
        // A's cash price altered in the register from 5.00 to 6.00, and Yes.
        mostra(*w, 1);
        w->alterarClick();
        w->texto(S("preco_vista"))->setFocus();
        w->texto(S("preco_vista"))->selectAll();
        QTest::keyClicks(w->texto(S("preco_vista")), S("6,00"));
        // Leaves the price before saving, so the rules that depend on it have already run.
        w->texto(S("nome"))->setFocus();
        prompts.expect(PerguntaAtualizaKits(), PromptAnswer::Yes);
        w->salvarClick();
        CONFERE(prompts);
        // The row keeps its quantity of 2 and its interest of 20%: cash 6, credit 6 × 1.20 = 7.20,
        // totals 12 and 14.40, margin 6/3 - 1 = 100%.
        QCOMPARE(
            linha(S(
                "select preco_vista, preco_vista_total, preco_prazo, preco_prazo_total, ml from produtos_kit "
                "where codigo_produto_kit = 1")),
            S("6.00|12.00|7.20|14.40|100.00"));
        // The cost stays 10, cash is 12 + 7 = 19 and credit 14.40 + 8 = 22.40. Interest becomes
        // 22.4/19 - 1 = 17.89% and margin 19/10 - 1 = 90%.
        QCOMPARE(kit(), S("KIT PRESENTE|10.00|19.00|22.40|17.89|90.00"));
        // Only the name changed: no question.
        w->alterarClick();
        w->texto(S("nome"))->setFocus();
        w->texto(S("nome"))->selectAll();
        QTest::keyClicks(w->texto(S("nome")), S("sabonete grande"));
        w->salvarClick();
        CONFERE(prompts);
        // The name was typed in small letters and is stored in capitals.
        QCOMPARE(linha(S("select nome from produtos where codigo = 1")), S("SABONETE GRANDE"));
        // The kit shows its new values.
        mostra(*w, 100);
        QCOMPARE(registro(*w), S("10,00|19,00|22,40|17,89|90,00"));
        w->cxPageControl2->setCurrentWidget(w->PaginaKit);
        QCOMPARE(coluna(*w, "preco_vista_total"), (QStringList{S("12.00"), S("7.00")}));
        QCOMPARE(rodape(*w), S("||7,00|10,00|||13,00|19,00||15,20|22,40"));
    }

    // Deleting a component does not re-price the kit: only saving one does. The kit's prices and
    // the footer may therefore differ afterwards.
    void exclusaoDeixaOsPrecos() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        componente(*w, 1, "2");
        componente(*w, 2, "1");
        // The deletion takes the current row, here TOALHA, the last one saved.
        QCOMPARE(w->Kit->GridKit->currentIndex().row(), 1);
        prompts.expect(S("Deseja realmente excluir o registro selecionado?"), PromptAnswer::No);
        QTest::mouseClick(w->Kit->excluir7, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(w->Kit->ProdutosKit->rowCount(), 2);
        prompts.expect(S("Deseja realmente excluir o registro selecionado?"), PromptAnswer::Yes);
        QTest::mouseClick(w->Kit->excluir7, Qt::LeftButton);
        CONFERE(prompts);
        // Rows are separated by line breaks, so none at all means that at most one row is left;
        // the next check shows that it is SABONETE.
        QCOMPARE(componentes().count(u'\n'), 0);
        QVERIFY(componentes().startsWith(S("1|SABONETE|")));
        // Still the prices of both components, 10, 17 and 20, while the footer below sums only the
        // remaining row: 6, 10 and 12.
        QCOMPARE(kit(), S("KIT PRESENTE|10.00|17.00|20.00|17.65|70.00"));
        QCOMPARE(registro(*w), S("10,00|17,00|20,00|17,65|70,00"));
        QCOMPARE(coluna(*w, "codigo_produto_kit"), QStringList{S("1")});
        QCOMPARE(rodape(*w), S("||3,00|6,00|||5,00|10,00||6,00|12,00"));
        QCOMPARE(textos(*w)[1], S("SABONETE"));
    }

    // While the kit itself is being altered, a component's Salvar stores the component and the
    // kit's new prices; everything else typed into the kit stays typed for the register's Salvar.
    void kitEmAlteracao() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        componente(*w, 2, "1");
        // The name is on another tab, and a widget on a hidden page cannot take the focus, so the
        // tab is switched for typing and then back to the kit page.
        const auto digitaNome = [&](const char* nome) {
            w->cxPageControl2->setCurrentWidget(w->cxTabSheet5);
            w->texto(S("nome"))->setFocus();
            w->texto(S("nome"))->selectAll();
            QTest::keyClicks(w->texto(S("nome")), S(nome));
            w->cxPageControl2->setCurrentWidget(w->PaginaKit);
        };
        w->alterarClick();
        QVERIFY(w->salvar->isEnabled());
        digitaNome("kit novo");
        componente(*w, 1, "2");
        CONFERE(prompts);
        // The new prices are stored, but the name in the database is still the old one; the typed
        // name is only in the editor, as the checks below show.
        QCOMPARE(kit(), S("KIT PRESENTE|10.00|17.00|20.00|17.65|70.00"));
        QCOMPARE(registro(*w), S("10,00|17,00|20,00|17,65|70,00"));
        QCOMPARE(w->texto(S("nome"))->text(), S("KIT NOVO"));
        QVERIFY(w->salvar->isEnabled() && !w->incluir->isEnabled());
        w->salvarClick();
        CONFERE(prompts);
        QVERIFY(!w->salvar->isEnabled());
        QCOMPARE(kit(), S("KIT NOVO|10.00|17.00|20.00|17.65|70.00"));
        // The re-pricing is not logged as the register's price change.
        QCOMPARE(Conta(*c, S("select count(*) as n from alteracao_preco where codigo_produto = 100")), 0);

        // Abandoned after a component's Salvar: the stored kit shows, with its new prices, even
        // when the search that found it no longer finds it.
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        // Searches by the cash price of 17 on purpose: once the kit costs 31, the same search
        // would no longer return it.
        w->CampoPesquisa->setCurrentIndex(w->CampoPesquisa->findText(S("Preco Vista")));
        QVERIFY(w->CampoPesquisa->currentIndex() >= 0);
        w->ChavePesquisa->setFocus();
        w->ChavePesquisa->clear();
        QTest::keyClicks(w->ChavePesquisa, S("17"));
        QTest::keyClick(w->ChavePesquisa, Qt::Key_Return);
        QCOMPARE(w->GridTable->rowCount(), 1);
        w->MostraPaginaCadastro();
        w->alterarClick();
        digitaNome("outro nome");
        // TOALHA is the first row in this test because it was added first.
        w->Kit->GridKit->setCurrentIndex(w->Kit->ProdutosKit->index(0, 0));
        QCOMPARE(textos(*w)[1], S("TOALHA"));
        QTest::mouseClick(w->Kit->alterar7, Qt::LeftButton);
        digita(*w, "qtd_kit", S("3"));
        w->Kit->salvar7->setFocus();
        QTest::mouseClick(w->Kit->salvar7, Qt::LeftButton);
        CONFERE(prompts);
        // Three of TOALHA give 12, 21 and 24; SABONETE's 6, 10 and 12 bring the kit to 18, 31 and
        // 36. Interest is 36/31 - 1 = 16.13% and margin 31/18 - 1 = 72.22%.
        QCOMPARE(kit(), S("KIT NOVO|18.00|31.00|36.00|16.13|72.22"));
        QCOMPARE(registro(*w), S("18,00|31,00|36,00|16,13|72,22"));
        w->abandonarClick();
        CONFERE(prompts);
        // "outro nome" is gone, while the prices stored by the component's Salvar stay: abandoning
        // undoes only what was not yet saved.
        QCOMPARE(w->texto(S("nome"))->text(), S("KIT NOVO"));
        QCOMPARE(registro(*w), S("18,00|31,00|36,00|16,13|72,22"));
        // The form still stands on kit 100 and the list keeps its one row, although that row no
        // longer matches the search.
        QCOMPARE(w->CodigoProdutoAtual(), std::optional<qint64>(100));
        QCOMPARE(w->GridTable->rowCount(), 1);
        // Altered and saved untouched, the kit keeps them.
        w->alterarClick();
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(kit(), S("KIT NOVO|18.00|31.00|36.00|16.13|72.22"));
    }

    // Covers the lookup window opened from the code editor: not available, confirmed, confirmed on
    // a kit, and cancelled.
    void pesquisaDoComponente() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        QAction* botao = editor(*w, "codigo_produto_kit")->findChild<QAction*>(S("codigo_produto_kitBotao"));
        QVERIFY(botao);
        // While browsing the lookup does not open.
        bool aberta = true;
        naPesquisa([](TFrmPesquisaComum&) {}, &aberta);
        botao->trigger();
        // Nothing modal is open here, so the events have to be processed by hand for the timer to
        // fire.
        QTest::qWait(0);
        QVERIFY(!aberta);

        QTest::mouseClick(w->Kit->incluir7, Qt::LeftButton);
        naPesquisa([](TFrmPesquisaComum& j) {
            QCOMPARE(j.windowTitle(), S("Pesquisa De Produtos"));
            QTest::keyClicks(j.ChavePesquisa, S("toa"));
            j.confirmar->click();
        });
        // Returns only when the lookup has closed, so the row can be checked right after it.
        botao->trigger();
        CONFERE(prompts);
        // The choice fills in code, name and prices, but leaves the quantity empty for the user.
        QCOMPARE(textos(*w), (QStringList{S("2"), S("TOALHA"), QString(), S("4,00"), S("75,00"), S("7,00"),
                                          S("14,29"), S("8,00")}));
        // A kit chosen there is refused like a typed one.
        prompts.expect(S("Código selecionado é de um kit, impossível continuar!"));
        // "kit b" finds KIT BANHO. The warning is scripted before the trigger, since it appears
        // during that call.
        naPesquisa([](TFrmPesquisaComum& j) {
            QTest::keyClicks(j.ChavePesquisa, S("kit b"));
            j.confirmar->click();
        });
        botao->trigger();
        CONFERE(prompts);
        QVERIFY(editor(*w, "codigo_produto_kit")->text().isEmpty());
        QVERIFY(editor(*w, "nome_produto_kit")->text().isEmpty());
        // Cancelled: nothing changes.
        w->activateWindow(); // back from the lookup window
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        digita(*w, "codigo_produto_kit", S("1"));
        // Leaving the code looks up product 1, which gives the cancelled search a name that it
        // must not change.
        editor(*w, "qtd_kit")->setFocus();
        naPesquisa([](TFrmPesquisaComum& j) { j.cancelar->click(); });
        botao->trigger();
        QCOMPARE(textos(*w)[1], S("SABONETE"));
        w->Kit->abandonar7Click();
    }

    // An open row stays as typed while the user looks at another page of the same kit, and is
    // dropped when the page shows another kit.
    void linhaAbertaSegueOKit() {
        auto w = abreKit();
        QTest::mouseClick(w->Kit->incluir7, Qt::LeftButton);
        digita(*w, "codigo_produto_kit", S("2"));
        // Going to another tab and back must not reload the kit rows, or the typed code would be
        // lost.
        w->cxPageControl2->setCurrentWidget(w->cxTabSheet5);
        w->cxPageControl2->setCurrentWidget(w->PaginaKit);
        QVERIFY(botoesEditando(*w));
        QCOMPARE(editor(*w, "codigo_produto_kit")->text(), S("2"));
        mostra(*w, 101);
        w->cxPageControl2->setCurrentWidget(w->PaginaKit);
        QVERIFY(botoesNavegando(*w));
        QVERIFY(editor(*w, "codigo_produto_kit")->text().isEmpty());
        // Saved while kit 101 is showing, so the row must belong to it; kit 100 has to stay
        // without components even though a row was begun there.
        componente(*w, 2, "2");
        QCOMPARE(componentes(100), QString());
        // Two units of TOALHA: 8, 14 and 16, with interest 16/14 - 1 = 14.29% and margin 14/8 - 1
        // = 75%.
        QCOMPARE(kit(101), S("KIT BANHO|8.00|14.00|16.00|14.29|75.00"));
    }

    // Prints the kit into a PDF and checks its text, with the output dialog and the preview window
    // replaced by handlers.
    void relatorio() {
        auto w = abreKit();
        test::ScriptedPrompts prompts;
        componente(*w, 1, "2");
        componente(*w, 2, "1");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("kit.pdf"));
        int vistas = 0;
        // Answers at once with Preview, so no dialog waits for a user. The setter returns the
        // previous chooser, which is kept for restoring.
        const auto escolha = report::setOutputChooser([](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::Preview;
            return std::optional<report::OutputChoice>(o);
        });
        // Writes the report to a file instead of showing it. It holds references to the local
        // counter and path, so it must not stay installed after this function.
        const auto previa = report::setPreviewHandler([&](report::Report& r, QWidget*) {
            ++vistas;
            report::writePdf(r, pdf);
        });
        QTest::mouseClick(w->Kit->Imprimir, Qt::LeftButton);
        // Both handlers are put back before the first check, because a failing check returns from
        // the test at once and would skip a later restore.
        report::setOutputChooser(escolha);
        report::setPreviewHandler(previa);
        CONFERE(prompts);
        QCOMPARE(vistas, 1);
        const QStringList paginas = test::pdfPages(pdf);
        QCOMPARE(paginas.size(), 1);
        const QStringList palavras = test::sortedWords(paginas[0]);
        const QString esperado =
            S("Relatório De Kit de Produto Impresso Em: 14/03/2026 Às: 10:05 Código Produto UN "
              "100 KIT PRESENTE UN Código Produto Qtd Tot. Vista Tot. Prazo Tot. Custo "
              "1 SABONETE 2,00 10,00 12,00 6,00 2 TOALHA 1,00 7,00 8,00 4,00 "
              "TOTAL: 3,00 17,00 20,00 10,00");
        // Words are compared in sorted order, so the position of text blocks in the PDF does not
        // matter, only that no word is missing or extra.
        QCOMPARE(palavras, test::sortedWords(esperado));
        const QString texto = paginas[0].simplified();
        // Sorting hides a swap of two figures, so the total line is also checked in sequence:
        // quantity 2 + 1, cash 10 + 7, credit 12 + 8, cost 6 + 4.
        QVERIFY2(texto.contains(S("TOTAL: 3,00 17,00 20,00 10,00")), qPrintable(texto));
    }
};

// Creates the QApplication that the widgets need and runs the slots. As the Q_OBJECT class is
// declared in a source file, its generated moc code has to be included after it.
QTEST_MAIN(TstFrmProdutosKit)
#include "tst_frmprodutoskit.moc"
