// The list, tithe and averages screens offscreen: their menu items, the matrix choice of the
// supplier list, the tithe's messages and parameters, and the averages grid.

#include "parties/TelasEtiquetasComissoes.h"
#include "parties/uFrmRelatorioDizimo.h"
#include "parties/uFrmRelatorioMediaVendedores.h"
#include "parties/uFrmRelatoriosListas.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

// Drives three screens against one shared database with the report runner replaced: a test opens a
// screen through abre, fills its boxes, confirms, and reads what was collected in relatorios. The
// sales written once in initTestCase feed both the tithe and the averages, so changing their dates
// or amounts moves the expected values of both tests. The list is emptied and the clock set before
// each test, and each test deletes the screen it opened.
class TstFrmListasParceiros : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QList<report::Report> relatorios;

    db::Connection& c() { return db->conn(); }
    // Replacing Executa makes a confirmed report land in relatorios, where its parameters and
    // lines can be read. The screen has no parent, so the caller owns it and must delete it. The
    // printer name has to stay equal to the one given to PaperFile in fornecedores.
    template <class T> T* abre() {
        auto* f = new T(nullptr, &c());
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        f->Impressora.setPrinterName(QStringLiteral("Matricial"));
        f->Executa = [this](report::Report& r) { relatorios << r; };
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>();
        // Sales already in the database would add to the tithe and to the averages, so these
        // tables are emptied before the test's own rows go in.
        c().execBatch(QStringLiteral("DELETE FROM caimov2; DELETE FROM vendas2; DELETE FROM vendas1;"));
        insereLinha(
            c(), QStringLiteral("fornecedores"),
            {{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("MOINHO SUL LTDA")}});
        // Sales 1 and 2 fall on 2 and 3 December for seller 4, sale 3 on 20 December for seller 5.
        // Each totals 10.00 with one unit costing 4.00, which leaves 6.00 per sale. A period
        // ending on 10 December therefore sees seller 4 alone.
        for (const auto& [numero, dia, vendedor] :
             QList<std::tuple<int, int, int>>{{1, 2, 4}, {2, 3, 4}, {3, 20, 5}}) {
            insereLinha(c(), QStringLiteral("vendas1"),
                        {{QStringLiteral("numero"), numero},
                         {QStringLiteral("tipo"), QStringLiteral("V")},
                         {QStringLiteral("lancado"), QStringLiteral("S")},
                         {QStringLiteral("emissao"), QDate(2026, 12, dia)},
                         {QStringLiteral("total"), dec("10.00")},
                         {QStringLiteral("codigo_vendedor"), vendedor},
                         {QStringLiteral("nome_vendedor"), QStringLiteral("VENDEDOR %1").arg(vendedor)}});
            insereLinha(c(), QStringLiteral("vendas2"),
                        {{QStringLiteral("numero"), numero},
                         {QStringLiteral("qtd"), dec("1.00")},
                         {QStringLiteral("custo_un"), dec("4.00")}});
        }
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        relatorios.clear();
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
    }
    void cleanup() { Clock::release(); }

    // Qt Test runs the slots in the order they are declared, and the first loop demands that none
    // of the items is registered yet. Nothing that runs earlier in this program may call
    // RegistraTelasEtiquetasComissoes.
    void itensDoMenu() {
        const QStringList itens{"RelatriodeTransportadoras1", "RelatriodeFornecedores1", "RelatriodeServios1",
                                "RelatrioDizimo1", "RelatrioMdiadeVendedores1"};
        for (const QString& i : itens)
            QVERIFY2(!ItemRegistrado(i), qPrintable(i));
        RegistraTelasEtiquetasComissoes();
        for (const QString& i : itens)
            QVERIFY2(ItemRegistrado(i), qPrintable(i));
    }

    void fornecedores_data() {
        QTest::addColumn<bool>("matricial");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    // Yes prints only the listing; No shows only the page report.
    void fornecedores() {
        QFETCH(bool, matricial);
        PaperFile paper(QStringLiteral("Matricial"));
        QPointer f = abre<TFrmRelatorioFornecedores>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório de Fornecedores"));
        // Picks the order that is not the default, so that both the "Relatório por Nome" text and
        // the return to id 0 at the end have something to prove.
        f->Ordem->button(1)->setChecked(true);
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"),
                       matricial ? PromptAnswer::Yes : PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        // One comparison serves both rows: with Yes the supplier must be on the paper, with No it
        // must be absent from it. The report count below is the mirror image, 0 or 1.
        QCOMPARE(paper.bytes().contains("MOINHO SUL LTDA"), matricial);
        QCOMPARE(relatorios.size(), matricial ? 0 : 1);
        if (!matricial) {
            QCOMPARE(relatorios[0].param(QStringLiteral("pCabecalho")),
                     QStringLiteral("Relatório De Fornecedores"));
            QCOMPARE(relatorios[0].param(QStringLiteral("pObs")), QStringLiteral("Relatório por Nome"));
        }
        // Shown again, the order is back to the code.
        f->hide();
        f->show();
        QCOMPARE(f->Ordem->checkedId(), 0);
        delete f;
    }

    void dizimo() {
        QPointer f = abre<TFrmRelatorioDizimoPeriodo>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório Dizimo Por Periodo"));
        QCOMPARE(f->dizimo->text(), QStringLiteral("0"));
        {
            // The script lives only for this refused run with both dates blank; the runs after the
            // block expect no message.
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Período Incorreto !"));
            f->confirmarClick();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        f->de->setText(QStringLiteral("01/12/2026"));
        f->ate->setText(QStringLiteral("31/12/2026"));
        f->dizimo->setText(QStringLiteral("10"));
        f->confirmarClick();
        // Exactly one report also proves that the refused run above handed nothing to Executa.
        QCOMPARE(relatorios.size(), 1);
        // This refers into the list itself, so it is read only before the next run appends another
        // report.
        const report::Report& r = relatorios[0];
        QCOMPARE(r.param(QStringLiteral("pCabecalho")), QStringLiteral("Balanço de Vendas por Periodo"));
        QCOMPARE(r.param(QStringLiteral("pObs")), QStringLiteral("Período De 01/12/2026 Até 31/12/2026"));
        // Three sales of 10.00 less a cost of 4.00 each leave 18.00, and 10 percent of that is
        // 1,80. A tithe on the plain totals would read 3,00.
        QCOMPARE(r.param(QStringLiteral("dizimo")), QStringLiteral("R$ 1,80"));
        // An empty percentage counts as 0.
        f->dizimo->clear();
        f->confirmarClick();
        QCOMPARE(relatorios.last().param(QStringLiteral("dizimo")), QStringLiteral("R$ 0,00"));
        // The screen also writes the 0 back into the box, so the user sees the percentage that was
        // used.
        QCOMPARE(f->dizimo->text(), QStringLiteral("0"));
        delete f;
    }

    void medias() {
        QPointer f = abre<TFrmRelatorioMediaVendedores>();
        f->de->setText(QStringLiteral("01/12/2026"));
        // One date alone lists nothing. Setting the second one fills the grid by itself, without a
        // button, as the next check shows.
        QCOMPARE(f->modelo->rowCount(), 0);
        f->ate->setText(QStringLiteral("10/12/2026"));
        QCOMPARE(f->modelo->rowCount(), 1);
        QCOMPARE(f->modelo->item(0, 0)->text(), QStringLiteral("4"));
        QCOMPARE(f->modelo->item(0, 1)->text(), QStringLiteral("VENDEDOR 4"));
        // Seller 4 has two sales of one unit costing 4.00, yet the cells read 1,00 and 4,00 and
        // not the sums 2,00 and 8,00.
        QCOMPARE(f->modelo->item(0, 2)->text(), QStringLiteral("1,00"));
        QCOMPARE(f->modelo->item(0, 3)->text(), QStringLiteral("4,00"));
        f->imprimirClick();
        QCOMPARE(relatorios.size(), 1);
        QVERIFY(relatorios[0].dump().lines().join(u'\n').contains(QStringLiteral("VENDEDOR 4")));
        QCOMPARE(relatorios[0].param(QStringLiteral("pCabecalho")),
                 QStringLiteral("Relatório de Média de Vendedores"));
        f->Cancelar->click();
        // Closing may either hide the screen or destroy it, so both outcomes pass. The QPointer
        // turns null in the second case, and the delete below then does nothing.
        QTRY_VERIFY(f.isNull() || !f->isVisible());
        delete f;
    }
};

QTEST_MAIN(TstFrmListasParceiros)
#include "tst_frmlistasparceiros.moc"
