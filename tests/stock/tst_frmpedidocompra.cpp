// The buyer's report screen offscreen, worked by clicks and keys: its opening state, every
// control's effect, the messages, and the reports it prints (their parameters and PDF text).

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "stock/uFrmRelatorioPedidoCompra.h"
#include "tests/support/CliqueCaixa.h"
#include "tests/support/ComprasProdutosTeste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace tulvar;
using namespace tulvar::test;

// Drives a purchase report screen, new for each test, over a database that initTestCase builds
// once and the tests share. init gives the screen's Executa hook a lambda that writes the report
// as a PDF in pasta and reads it back into pdf and params. confirma clicks the button, and the
// hook has run by the time the click returns, so a test can check both fields straight after. Both
// outlive the screen, so a test must run confirma before it reads them. A failed QVERIFY or
// QCOMPARE in a helper leaves the helper, not the test that called it.
class TstFrmPedidoCompra : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TFrmRelatorioPedidoCompra> f;
    QTemporaryDir pasta;
    QStringList pdf;                // the text of the last report's pages
    QHash<QString, QString> params; // and its parameters
    db::Connection& c() { return tdb->conn(); }

    // The click gives the field the focus, the typing goes to whatever holds the focus, and Tab
    // leaves the field. Leaving it is what looks up a code, so callers can read the name beside it
    // on their next line.
    void digita(QLineEdit* e, const QString& texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        SubstituiNoFoco(texto, false);
        TeclaNoFoco(Qt::Key_Tab);
    }
    // Emptying pdf first is what lets mensagens tell that nothing was printed, since the pages of
    // an earlier run or test would still be there. params is not cleared and keeps its old values
    // when no report runs. The texts are expected in the order given.
    void confirma(const QStringList& textos = {}) {
        pdf.clear();
        ScriptedPrompts prompts;
        for (const QString& t : textos)
            prompts.expect(t);
        QTest::mouseClick(f->Confirmar, Qt::LeftButton);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QVERIFY(f->Confirmar->isEnabled());
        QCOMPARE(f->Confirmar->text(), S("&Confirmar"));
    }
    // The list's item chosen by the arrow keys, as after a click that opened and closed it.
    void escolhe(QComboBox* lista, int vezes) {
        // Escape closes the opened list but leaves the focus on the combo box, where Down then
        // changes the choice without opening it. A list with nothing chosen starts at index -1, so
        // one press gives the first item, BEBIDAS, and two give LIMPEZA.
        QTest::mouseClick(lista, Qt::LeftButton);
        TeclaNoFoco(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), lista);
        for (int i = 0; i < vezes; ++i)
            TeclaNoFoco(Qt::Key_Down);
    }
    QString texto() const { return pdf.join(u'\n'); }

private Q_SLOTS:
    void initTestCase() { tdb = BancoComprasProdutos(); }
    // The clock is released once, after the last test, because the screens built by init must keep
    // opening on 10/03/2026, the day abertura and the pObs texts expect.
    void cleanupTestCase() { Clock::release(); }
    void init() {
        f = std::make_unique<TFrmRelatorioPedidoCompra>(nullptr, &c());
        f->NomeEmpresa = S("LOJA DO BAIRRO");
        // The hook must be in place before a test clicks the button. It runs inside that click,
        // while confirma is still waiting, so it is the one place where the busy state of the
        // button can be seen.
        f->Executa = [this](report::Report& r) {
            // The screen's report while the button waits.
            QVERIFY(!f->Confirmar->isEnabled());
            QCOMPARE(f->Confirmar->text(), S("Aguarde..."));
            params = r.params();
            // Each run overwrites the same file, so the pages have to be read into pdf here. The
            // temporary folder removes it when the test object goes.
            const QString arquivo = pasta.filePath(S("relatorio.pdf"));
            report::writePdf(r, arquivo);
            pdf = pdfPages(arquivo);
            // No caption or value runs into its neighbour.
            const QStringList juntas = overlappingWords(pdfWords(arquivo));
            QVERIFY2(juntas.isEmpty(), qPrintable(juntas.join(S("; "))));
        };
        f->show();
        // Key presses and QApplication::focusWidget need an active window; without this wait the
        // first test lines could type into nothing.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }
    void cleanup() { f.reset(); }

    void abertura() {
        QCOMPARE(f->windowTitle(), S("Relatório de Pedido de Compra"));
        QCOMPARE(f->de->text(), S("10/03/2026"));
        QCOMPARE(f->ate->text(), S("10/03/2026"));
        QCOMPARE(f->tiporelatorio->checkedButton()->text(), S("Pedido de Compra"));
        QVERIFY(f->Fornecedor->isChecked());
        QVERIFY(!f->Marca->isChecked());
        QCOMPARE(f->fornecedor->nome->text(), S("Todos"));
        QVERIFY(f->fornecedor->codigo->isEnabled());
        QVERIFY(!f->marca->codigo->isEnabled());
        QVERIFY(!f->dxCheckGroupBox1->isChecked());
        QCOMPARE(f->lista_grupo->count(), 2);
        QCOMPARE(f->lista_grupo->itemText(0), S("BEBIDAS"));
        // With no group chosen the list holds the subgroups of both groups, three in all;
        // caixaGrupo shows it shrink to one for LIMPEZA.
        QCOMPARE(f->lista_subgrupo->count(), 3);
        QVERIFY(!f->lista_grupo->isEnabled());
        QTest::mouseClick(f->fornecedor->codigo, Qt::LeftButton);
        QCOMPARE(f->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
    }

    // The two check boxes work as a pair of exclusive options: ticking one opens its code box and
    // closes the other's. The 2 typed for the brand is there to show that going back to Fornecedor
    // also empties the code left behind.
    void opcoes() {
        QTest::mouseClick(f->Marca, Qt::LeftButton);
        QVERIFY(f->Marca->isChecked());
        QVERIFY(!f->Fornecedor->isChecked());
        QVERIFY(f->marca->codigo->isEnabled());
        QVERIFY(!f->fornecedor->codigo->isEnabled());
        QCOMPARE(f->marca->nome->text(), S("TODOS"));
        digita(f->marca->codigo, S("2"));
        QCOMPARE(f->marca->nome->text(), S("YPE"));
        QTest::mouseClick(f->Fornecedor, Qt::LeftButton);
        QVERIFY(f->Fornecedor->isChecked());
        QVERIFY(!f->Marca->isChecked());
        QVERIFY(f->marca->codigo->text().isEmpty());
        QVERIFY(!f->marca->codigo->isEnabled());
        QCOMPARE(f->fornecedor->nome->text(), S("Todos"));
        // A second click on the ticked option keeps it.
        QTest::mouseClick(f->Fornecedor, Qt::LeftButton);
        QVERIFY(f->Fornecedor->isChecked());
    }

    // The group box is a third option beside supplier and brand. Ticking it unticks both and
    // empties the supplier code typed on the first line, and unticking it brings Fornecedor back.
    void caixaGrupo() {
        digita(f->fornecedor->codigo, S("1"));
        ClicaCaixaMarcavel(f->dxCheckGroupBox1);
        QVERIFY(f->dxCheckGroupBox1->isChecked());
        QVERIFY(!f->Fornecedor->isChecked());
        QVERIFY(!f->Marca->isChecked());
        QVERIFY(f->fornecedor->codigo->text().isEmpty());
        QVERIFY(!f->fornecedor->codigo->isEnabled());
        QVERIFY(!f->marca->codigo->isEnabled());
        QVERIFY(f->lista_grupo->isEnabled());
        // The subgroup list stays closed until a group is chosen, even though the group box around
        // it is ticked.
        QVERIFY(!f->lista_subgrupo->isEnabled());
        escolhe(f->lista_grupo, 2);
        QCOMPARE(f->lista_grupo->currentText(), S("LIMPEZA"));
        QVERIFY(f->lista_subgrupo->isEnabled());
        QCOMPARE(f->lista_subgrupo->count(), 1);
        QCOMPARE(f->lista_subgrupo->itemText(0), S("DETERGENTES"));
        ClicaCaixaMarcavel(f->dxCheckGroupBox1);
        QVERIFY(!f->dxCheckGroupBox1->isChecked());
        QVERIFY(f->Fornecedor->isChecked());
        QVERIFY(f->fornecedor->codigo->isEnabled());
        QVERIFY(!f->lista_grupo->isEnabled());
        QVERIFY(!f->lista_subgrupo->isEnabled());
    }

    // The second report type takes no brand, so both options lose their tick and Marca is
    // disabled. Marca was ticked before the switch, and its code box opens again on the way back
    // to the first type.
    void tipoRelatorio() {
        QTest::mouseClick(f->Marca, Qt::LeftButton);
        QTest::mouseClick(f->tiporelatorio->button(1), Qt::LeftButton);
        QVERIFY(!f->Fornecedor->isChecked());
        QVERIFY(!f->Marca->isChecked());
        QVERIFY(!f->Marca->isEnabled());
        QVERIFY(!f->marca->codigo->isEnabled());
        QTest::mouseClick(f->tiporelatorio->button(0), Qt::LeftButton);
        QVERIFY(f->Marca->isEnabled());
        QVERIFY(f->marca->codigo->isEnabled());
    }

    void mensagens_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<bool>("grupo");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem inicio") << ""
                                    << "" << false << 0 << "Período Incorreto !";
        // The group box is ticked but no group is picked from its list, which counts as no option
        // at all.
        QTest::newRow("grupo sem grupo") << "01/03/2026"
                                         << "" << true << 0 << "Selecione uma Opção Para o Relatório!";
        QTest::newRow("sem vendas") << "01/03/2026"
                                    << "3" << false << 0 << "Nenhum Registro Encontrado!";
        // Supplier 3 again, this time with the second report type: the empty result gives the same
        // message in both.
        QTest::newRow("sem compras") << "01/03/2026"
                                     << "3" << false << 1 << "Nenhum Registro Encontrado!";
    }
    void mensagens() {
        QFETCH(QString, de);
        QFETCH(QString, fornecedor);
        QFETCH(bool, grupo);
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        // The type is chosen first because switching it changes the ticked options, which would
        // disturb a filter set before it.
        QTest::mouseClick(f->tiporelatorio->button(tipo), Qt::LeftButton);
        digita(f->de, de);
        if (!fornecedor.isEmpty())
            digita(f->fornecedor->codigo, fornecedor);
        if (grupo)
            ClicaCaixaMarcavel(f->dxCheckGroupBox1);
        confirma({mensagem});
        QVERIFY(pdf.isEmpty());
        // Just the row with the empty start date checks the focus: the refusal puts the cursor
        // back in the field to be corrected.
        if (de.isEmpty())
            QCOMPARE(QApplication::focusWidget(), f->de);
    }

    void codigoDesconhecido() {
        {
            // The message comes up while Tab leaves the field, inside digita, so the expectation
            // has to exist before the typing starts.
            ScriptedPrompts prompts;
            prompts.expect(S("Código Não Encontrado !"));
            digita(f->fornecedor->codigo, S("9"));
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QVERIFY(f->fornecedor->codigo->text().isEmpty());
        QCOMPARE(f->fornecedor->nome->text(), S("TODOS"));
        QCOMPARE(QApplication::focusWidget(), f->fornecedor->codigo);
    }

    void porFornecedor() {
        digita(f->de, S("01/03/2026"));
        digita(f->fornecedor->codigo, S("1"));
        QCOMPARE(f->fornecedor->nome->text(), S("DISTRIBUIDORA NORTE"));
        confirma();
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Compra de Produtos"));
        QCOMPARE(params.value(S("pEmpresa")), S("LOJA DO BAIRRO"));
        QCOMPARE(params.value(S("pObs")),
                 S("Período De 01/03/2026 Até 10/03/2026  Fornecedor : 1 - DISTRIBUIDORA NORTE"));
        QVERIFY2(containsAsWords(texto(), S("Codigo Forn.")), qPrintable(texto()));
        for (const char* t : {"DISTRIBUIDORA NORTE", "AGUA MINERAL", "BISCOITO", "Produtos não Vendidos",
                              "FARINHA", "Sugestão", "1/1"})
            QVERIFY2(containsAsWords(texto(), S(t)), qPrintable(S(t) + S("\n---\n") + texto()));
        QVERIFY(!texto().contains(S("GELATINA")));
        // Without a code: every supplier with sales, the one without a supplier nowhere.
        digita(f->fornecedor->codigo, QString());
        confirma();
        QCOMPARE(params.value(S("pObs")), S("Período De 01/03/2026 Até 10/03/2026  Fornecedor :  - TODOS"));
        QVERIFY(containsAsWords(texto(), S("ATACADO SUL")));
        QVERIFY(!texto().contains(S("DETERGENTE")));
    }

    void porMarca() {
        digita(f->de, S("01/03/2026"));
        QTest::mouseClick(f->Marca, Qt::LeftButton);
        confirma();
        // The heading of the unsold products is a single blank when no brand code is given, and
        // gets its text once brand 1 is typed below.
        QCOMPARE(params.value(S("pNaoVendidos")), S(" "));
        QCOMPARE(params.value(S("pObs")), S("Período De 01/03/2026 Até 10/03/2026  Marca :  - TODOS"));
        QVERIFY2(containsAsWords(texto(), S("DETERGENTE")), qPrintable(texto()));
        digita(f->marca->codigo, S("1"));
        confirma();
        QCOMPARE(params.value(S("pNaoVendidos")), S("Produtos não Vendidos no Período"));
        QVERIFY(containsAsWords(texto(), S("Produtos não Vendidos no Período")));
        QVERIFY(containsAsWords(texto(), S("FARINHA")));
    }

    void porGrupo() {
        digita(f->de, S("01/03/2026"));
        ClicaCaixaMarcavel(f->dxCheckGroupBox1);
        escolhe(f->lista_grupo, 1);
        QCOMPARE(f->lista_grupo->currentText(), S("BEBIDAS"));
        confirma();
        QCOMPARE(params.value(S("pObs")),
                 S("Período De 01/03/2026 Até 10/03/2026  Grupo : BEBIDAS - SubGrupo : TODOS"));
        QVERIFY2(containsAsWords(texto(), S("Codigo Grupo")), qPrintable(texto()));
        QVERIFY(containsAsWords(texto(), S("BISCOITO")));
        QVERIFY(!texto().contains(S("Vendidos")));
    }

    void compras() {
        digita(f->de, S("01/03/2026"));
        QTest::mouseClick(f->tiporelatorio->button(1), Qt::LeftButton);
        confirma();
        // Without a filter the text ends at the period, with no label and no trailing blanks.
        QCOMPARE(params.value(S("pObs")), S("Período De 01/03/2026 Até 10/03/2026"));
        for (const char* t : {"DISTRIBUIDORA NORTE", "ATACADO SUL", "Total:............", "56,00", "6,00"})
            QVERIFY2(containsAsWords(texto(), S(t)), qPrintable(S(t) + S("\n---\n") + texto()));
        QVERIFY(!texto().contains(S("CAFE")));
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the generated .moc has to be included after it.
QTEST_MAIN(TstFrmPedidoCompra)
#include "tst_frmpedidocompra.moc"
