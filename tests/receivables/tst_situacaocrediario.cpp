// The credit situation: the three sums of open installments by due date, their text on the
// listing printer and their one-page report.

#include "platform/core/Clock.h"
#include "receivables/SituacaoCrediario.h"
#include "receivables/TelasRecebimento.h"
#include "receivables/uFrmRelatorioSituacaoCrediario.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Asked once the dates are accepted. Yes leads to the text listing, No to the page report.
const QString kPergunta = S("Deseja Imprimir Na Impressora Matricial ?");
} // namespace

// The sums are checked at three levels over the same six installments: the query itself, the bytes
// sent to the listing printer and the text of the PDF. The window tests go through abre(), which
// fills the four dates, and script the answer to the printer question to choose the output. init()
// rebuilds the data for every test and every data row.
class TstSituacaoCrediario : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // The dates are given in the order of the fields: before, from, until, after. The returned
    // pointer owns the window, which holds the address of this test's connection.
    std::unique_ptr<TFrmRelatorioSituacaoCrediario> abre(const QStringList& datas) {
        auto w = std::make_unique<TFrmRelatorioSituacaoCrediario>(nullptr, &c());
        w->NomeEmpresa = S("Mercearia São João");
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
        // value() gives an empty text past the end of the list, so a short or empty list leaves
        // the remaining fields blank.
        QLineEdit* campos[] = {w->tras, w->de, w->ate, w->frente};
        for (int i = 0; i < 4; ++i)
            campos[i]->setText(datas.value(i));
        return w;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        test::limpaTabelasClientes(c());
        test::insereCliente(c(), 1, S("ANA"));
        // Five open installments add up to 1500.00, with due dates on and around the borders of
        // March. The sixth, 999.00, is already received; it falls inside every period tested, so
        // counting it would spoil the sum at once.
        const struct {
            const char* valor;
            QDate vencimento;
            const char* recebido;
        } parcelas[] = {{"100.00", QDate(2026, 2, 28), "N"}, {"200.00", QDate(2026, 3, 1), "N"},
                        {"300.00", QDate(2026, 3, 15), "N"}, {"400.00", QDate(2026, 3, 31), "N"},
                        {"500.00", QDate(2026, 4, 10), "N"}, {"999.00", QDate(2026, 3, 10), "S"}};
        for (const auto& p : parcelas)
            test::insereParcela(c(), 1, test::dec(p.valor), p.vencimento, {{S("recebido"), S(p.recebido)}});
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // A date's own installments are outside "before" and "after"; the ranges are independent.
    void somas_data() {
        QTest::addColumn<QDate>("tras");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QDate>("frente");
        QTest::addColumn<QStringList>("somas");
        // With the borders shared, the period includes both its ends and the outer ranges leave
        // them out. Before 1 March there is 100; from 1 to 31 March 200 + 300 + 400 = 900; after
        // 31 March 500. Together they make 1500, with nothing counted twice.
        QTest::newRow("bordas: cada parcela uma vez")
            << QDate(2026, 3, 1) << QDate(2026, 3, 1) << QDate(2026, 3, 31) << QDate(2026, 3, 31)
            << QStringList{S("100.00"), S("900.00"), S("500.00")};
        // Overlapping ranges count an installment again in each: 100 + 200 + 300 = 600 before 20
        // March, 200 + 300 + 400 + 500 = 1400 in the period, and all 1500 after 1 February.
        QTest::newRow("sobrepostas") << QDate(2026, 3, 20) << QDate(2026, 3, 1) << QDate(2026, 4, 30)
                                     << QDate(2026, 2, 1)
                                     << QStringList{S("600.00"), S("1400.00"), S("1500.00")};
        // Only the 300.00 of 15 March falls in a range here. A range without installments yields
        // zero, not null, and its text is "0" without decimals.
        QTest::newRow("lacunas") << QDate(2026, 2, 1) << QDate(2026, 3, 5) << QDate(2026, 3, 20)
                                 << QDate(2026, 4, 30) << QStringList{S("0"), S("300.00"), S("0")};
    }
    void somas() {
        QFETCH(QDate, tras);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QDate, frente);
        QFETCH(QStringList, somas);
        const db::Result r = ConsultaSituacaoCrediario(c(), {tras, de, ate, frente});
        // The three sums come in a single row, even when a range is empty.
        QCOMPARE(r.rows(), 1);
        QStringList lidas;
        // Compared as text, so the number of decimals counts as well as the value.
        for (const char* col : {"receber_tras", "receber_periodo", "receber_frente"})
            lidas << r.decimal(0, QLatin1String(col))->toString();
        QCOMPARE(lidas, somas);
    }

    // A blank or impossible date stops the run on it, in the order of the fields.
    void datasIncorretas_data() {
        QTest::addColumn<QStringList>("datas");
        QTest::addColumn<QString>("foco");
        QTest::newRow("tudo vazio") << QStringList{} << S("tras");
        // The last two dates are both blank. Focus on the earlier one shows that checking stops at
        // the first failure.
        QTest::newRow("até vazio") << QStringList{S("01/03/2026"), S("01/03/2026"), S(""), S("")} << S("ate");
        // 31 February has the shape of a date but does not exist, and is refused like a blank one.
        QTest::newRow("data impossível")
            << QStringList{S("01/03/2026"), S("01/03/2026"), S("31/03/2026"), S("31/02/2026")} << S("frente");
    }
    void datasIncorretas() {
        QFETCH(QStringList, datas);
        QFETCH(QString, foco);
        auto w = abre(datas);
        ScriptedPrompts p;
        // Only the date message is scripted: the printer question must not come before the dates
        // are valid.
        p.expect(S("Período Incorreto !"));
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    void listagem() {
        test::PaperFile papel(S("Matricial"));
        auto w = abre({S("01/03/2026"), S("01/03/2026"), S("31/03/2026"), S("31/03/2026")});
        // Points the window's printer at the test's paper file before the click, so that the
        // printed bytes can be read back afterwards.
        w->Impressora.setPrinterName(papel.printerName());
        ScriptedPrompts p;
        p.expect(kPergunta, PromptAnswer::Yes);
        w->Confirmar->click();
        CONFERE(p);
        const QByteArray b = papel.bytes();
        // The golden file holds the whole output byte for byte; the checks below spell out the
        // lines that matter.
        TULVAR_COMPARE_GOLDEN(b, S("situacao_crediario.prn"));
        const QStringList l = test::paginasListagem(b).value(0);
        // The listing prints without accents: "São João" becomes "Sao Joao".
        QCOMPARE(l.value(1),
                 S("*  Mercearia Sao Joao - Relatorio De Situacao Do Crediario                     *"));
        // The amounts match the shared-border case above: 100, 900 and 500. The three "Valor A
        // Receber" labels start in the same column although the texts before them differ in
        // length.
        QCOMPARE(l.value(5), S("Para Tras De: 01/03/2026                Valor A Receber:          100,00"));
        QCOMPARE(l.value(6), S(""));
        QCOMPARE(l.value(7), S("Periodo De: 01/03/2026 Ate: 31/03/2026  Valor A Receber:          900,00"));
        QCOMPARE(l.value(9), S("Para Frente De: 31/03/2026              Valor A Receber:          500,00"));
        // After printing, the focus returns to the first date, ready for another run.
        QCOMPARE(QApplication::focusWidget(), w->tras);
    }

    // The page report quotes the dates as typed, without the colon, and its period line as the
    // template spells it; an empty range shows 0,00.
    // Its menu item opens it inside the main window, at the top left, with the dates empty.
    void itemDoMenu() {
        RegistraTelasRecebimento();
        test::JanelaTeste j;
        QAction* item = j.acao(S("RelatrioDeSituaoDoCredirio1"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
        QVERIFY(FrmRelatorioSituacaoCrediario);
        auto* moldura = qobject_cast<QMdiSubWindow*>(FrmRelatorioSituacaoCrediario->parentWidget());
        QVERIFY(moldura);
        QCOMPARE(moldura->pos(), QPoint(0, 0));
        QCOMPARE(FrmRelatorioSituacaoCrediario->windowTitle(), S("Relatório De Situação Do Crediário"));
        QCOMPARE(QString(FrmRelatorioSituacaoCrediario->tras->text()).remove(u'/').trimmed(), S(""));
    }

    void relatorio() {
        // The same dates as the "lacunas" row, so the report must show 0,00, 300,00 and 0,00.
        auto w = abre({S("01/02/2026"), S("05/03/2026"), S("20/03/2026"), S("30/04/2026")});
        QStringList paginas;
        QTemporaryDir dir;
        // Replaces the window's own running of the report, keeping the pages as text.
        w->Executa = [&](report::Report& r) { paginas = test::paginasPdf(r, dir); };
        ScriptedPrompts p;
        p.expect(kPergunta, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(paginas.size(), 1);
        const QString t = paginas[0].simplified();
        for (const char* parte : {"Mercearia São João", "Relatório De Situação Do Crediário",
                                  "Impresso Em: 05/03/2026", "Para Trás De 01/02/2026 Valor A Receber 0,00",
                                  "Perído De 05/03/2026 Até 20/03/2026 Valor A Receber 300,00",
                                  "Para Frente De 30/04/2026 Valor A Receber 0,00", "1/1"})
            QVERIFY2(t.contains(S(parte)), qPrintable(t));
    }
};

QTEST_MAIN(TstSituacaoCrediario)
#include "tst_situacaocrediario.moc"
