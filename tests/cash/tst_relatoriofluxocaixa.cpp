// The cash-flow report: the calendar walk (within a month, across a year's end, "De" after
// "Até"), each day's own balance from what stays open, the formats and colours of the page, the
// workstation's own scratch table, and the screen.

#include "cash/RelatorioFluxoCaixa.h"
#include "cash/TabelaTrabalhoCaixa.h"
#include "cash/uFrmRelatorioFluxoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "shell/funcoes_sql.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::InsereLinha;

namespace {

// Each day is a day of March 2026, the month the clock is pinned to, so a test names it by number
// alone. A number outside 1 to 31 gives an invalid QDate.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// The row is open unless "S" is passed for recebido, which is how the test builds receivables that
// must stay out of the report.
void aReceber(db::Connection& c, const QDate& vencimento, const char* valor, const char* recebido = "N") {
    InsereLinha(c, QStringLiteral("receber"),
                {{QStringLiteral("vencimento"), vencimento},
                 {QStringLiteral("valor"), V(valor)},
                 {QStringLiteral("recebido"), QString::fromLatin1(recebido)}});
}

void aPagar(db::Connection& c, const QDate& vencimento, const char* valor, const char* pago = "N") {
    InsereLinha(c, QStringLiteral("pagar"),
                {{QStringLiteral("vencimento"), vencimento},
                 {QStringLiteral("valor"), V(valor)},
                 {QStringLiteral("pago"), QString::fromLatin1(pago)}});
}

// The account goes in first because the bank entry needs its generated codigo. Each call makes its
// own account, and data and data_cheque hold the same day, so the cheque falls on that day by
// either column.
void chequeProprio(db::Connection& c, const QDate& data, const char* valor, int cheque, const char* baixa) {
    const qint64 conta = InsereLinha(c, QStringLiteral("contas"),
                                     {{QStringLiteral("nome_conta"), QStringLiteral("CAIXA ECONOMICA")}},
                                     QStringLiteral("codigo"));
    InsereLinha(c, QStringLiteral("lancamentos_banco"),
                {{QStringLiteral("codigo_conta"), conta},
                 {QStringLiteral("nome_conta"), QStringLiteral("CAIXA ECONOMICA")},
                 {QStringLiteral("data"), data},
                 {QStringLiteral("data_cheque"), data},
                 {QStringLiteral("cheque"), cheque},
                 {QStringLiteral("baixa"), QString::fromLatin1(baixa)},
                 {QStringLiteral("valor"), V(valor)}});
}

// Each row as "dd/mm/aaaa pagar receber cheque_pre saldo".
QStringList dias(const db::Result& r) {
    // Numbers come out as the result holds them: day and month without padding, amounts with two
    // decimals, as in "10/3/2026 1500.00 1000.00 0.00 -500.00". Passing all seven values in one
    // arg call substitutes them in a single pass.
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << QStringLiteral("%1/%2/%3 %4 %5 %6 %7")
                 .arg(r.text(i, QStringLiteral("dia")), r.text(i, QStringLiteral("mes")),
                      r.text(i, QStringLiteral("ano")), r.text(i, QStringLiteral("pagar")),
                      r.text(i, QStringLiteral("receber")), r.text(i, QStringLiteral("cheque_pre")),
                      r.text(i, QStringLiteral("saldo")));
    return l;
}

// The station number is part of the table's name, so station 1 looks for tmp_fluxocaixa_1.
bool tabelaExiste(db::Connection& c, int estacao) {
    return TabelaExiste(QStringLiteral("tmp_fluxocaixa_%1").arg(estacao), c);
}

} // namespace

// Each test runs on a database of its own: Qt Test calls init before and cleanup after every test
// function, so rows and dropped tables never reach the next one.
class TstRelatorioFluxoCaixa : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db;
    // Usable only between init and cleanup, since db is null outside them.
    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    // The clock is pinned before the database is built, so whatever reads Clock from then on sees
    // 12 March 2026, 9:30.
    void init() {
        Clock::setFixed(QDateTime(dia(12), QTime(9, 30)));
        db = std::make_unique<test::TestDatabase>();
    }
    // The database goes while the clock is still pinned, and the release keeps the fixed time from
    // outliving the test.
    void cleanup() {
        db.reset();
        Clock::release();
    }

    // Checks the figures of the query first, then the page drawn from them. A day's saldo is
    // receber less pagar less cheque_pre: on the 10th 600 + 400 - 1500 = -500, on the 12th 0 - 100
    // - 50 = -150.
    void diasESaldos() {
        aReceber(c(), dia(10), "600");
        aReceber(c(), dia(10), "400");
        aPagar(c(), dia(10), "1500");
        aPagar(c(), dia(12), "100");
        chequeProprio(c(), dia(12), "50", 123, "N");
        // Received, paid and cleared: never counted.
        aReceber(c(), dia(11), "70", "S");
        aPagar(c(), dia(11), "80", "S");
        chequeProprio(c(), dia(11), "90", 124, "S");
        // This cheque is not cleared; its number 0 is what keeps it out.
        chequeProprio(c(), dia(11), "95", 0, "N");
        // The day before the period: its 999 must neither add a row nor be carried into the
        // balance of the 10th.
        aReceber(c(), dia(9), "999");

        // A day with nothing due is listed with zeros; each balance is the day's own.
        QCOMPARE(dias(ConsultaFluxoCaixa(c(), {dia(10), dia(12)}, 1)),
                 (QStringList{QStringLiteral("10/3/2026 1500.00 1000.00 0.00 -500.00"),
                              QStringLiteral("11/3/2026 0.00 0.00 0.00 0.00"),
                              QStringLiteral("12/3/2026 100.00 0.00 50.00 -150.00")}));
        // The scratch table is already dropped when the query returns, so the result has to stand
        // without it.
        QVERIFY(!tabelaExiste(c(), 1));

        // Across a year's end every day of each month, 31 December followed by 1 January.
        const QStringList virada = dias(ConsultaFluxoCaixa(c(), {QDate(2025, 12, 30), QDate(2026, 1, 2)}, 1));
        // 30 and 31 December, then 1 and 2 January. The size is checked before the entries at 1
        // and 2 are read.
        QCOMPARE(virada.size(), 4);
        QVERIFY(virada[1].startsWith(QStringLiteral("31/12/2025 ")));
        QVERIFY(virada[2].startsWith(QStringLiteral("1/1/2026 ")));
        // 2024 is a leap year: 29 days of February plus 1 March make 30 rows.
        QCOMPARE(ConsultaFluxoCaixa(c(), {QDate(2024, 2, 1), QDate(2024, 3, 1)}, 1).rows(), 30);
        // "De" after "Até": no day.
        QCOMPARE(ConsultaFluxoCaixa(c(), {dia(12), dia(10)}, 1).rows(), 0);

        // The period is passed twice: the query uses it to pick the days, the report to print its
        // heading.
        report::Report r =
            RelatorioFluxoCaixa(ConsultaFluxoCaixa(c(), {dia(10), dia(12)}, 1), {dia(10), dia(12)});
        const report::PageDump d = r.dump();
        QCOMPARE(d.pageCount(), 1);
        const report::Page& p = d.pages[0];
        // The width of an A4 sheet laid on its side, in millimetres.
        QCOMPARE(p.size.widthMm, 297.0);
        const QStringList linhas = p.lines();
        const QString texto = linhas.join(u'\n');
        for (const QString& x :
             {S("C O N T R O L E   D E   F L U X O   D E   C A I X A"),
              S("P E R Í O D O   D E   10/03/2026   A T É   12/03/2026"), S("CHEQUE PRÉ"), S("TOTAL")})
            QVERIFY2(texto.contains(x), qPrintable(x + u'\n' + texto));
        // Checked before use, since the next step reads the colour through this pointer.
        const report::TextItem* negativo = p.find(QStringLiteral("(500,00)"));
        QVERIFY2(negativo, qPrintable(texto));
        QCOMPARE(negativo->colour, QColor(Qt::red));
        // Outflows are stored as positive numbers and still print within parentheses, so 1500.00
        // reads "(1.500,00)" while the receivable of the same day reads "1.000,00".
        QVERIFY(p.find(QStringLiteral("(1.500,00)")));
        QVERIFY(p.find(QStringLiteral("1.000,00")));
        // The zero day: outflows within parentheses, the balance plain and blue.
        QVERIFY(p.find(QStringLiteral("(0,00)")));
        const report::TextItem* zero = p.find(QStringLiteral("0,00"));
        QVERIFY(zero);
        // "0,00" also stands in the receivables column, so one hit proves nothing about the
        // balance. The loop goes through all texts and accepts if at least one of them is blue.
        bool azul = false;
        for (const report::TextItem& t : p.texts())
            azul = azul || (t.text == QLatin1String("0,00") && t.colour == QColor(Qt::blue));
        QVERIFY(azul);
        // Totals: payables 1.600,00, receivables 1.000,00, cheques 50,00, balances -650,00.
        for (const char* x : {"(1.600,00)", "(50,00)", "(650,00)"})
            QVERIFY2(p.find(QLatin1String(x)), qPrintable(QLatin1String(x) + u'\n' + texto));

        // With no day to list, the page still carries its headings and the total line, where an
        // outflow sum over no rows prints as "(0,00)" and not as a blank.
        report::Report vazio =
            RelatorioFluxoCaixa(ConsultaFluxoCaixa(c(), {dia(12), dia(10)}, 1), {dia(12), dia(10)});
        const QString t = test::TextoPdf(vazio);
        for (const QString& x : {S("ANO"), S("MÊS"), S("SALDO"), S("TOTAL"), S("(0,00)")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
    }

    void tabelaDaEstacao() {
        aReceber(c(), dia(10), "10");
        // Another station's table, with what its run left, stays as it is; this station's own
        // leftover is emptied before use.
        c().exec(QStringLiteral(
            "CREATE TABLE tmp_fluxocaixa_2 (dia integer, mes integer, ano integer, pagar "
            "numeric(14,2) DEFAULT 0, receber numeric(14,2) DEFAULT 0, cheque_pre numeric(14,2) "
            "DEFAULT 0, saldo numeric(14,2) DEFAULT 0)"));
        // The row of 1/1/2000 marks the table: if station 2's run did not empty it, that day would
        // turn up beside the 10th.
        c().exec(
            QStringLiteral("INSERT INTO tmp_fluxocaixa_2 (dia, mes, ano, receber) VALUES (1, 1, 2000, 5)"));
        // Run as station 1, which must leave tmp_fluxocaixa_2 standing.
        QCOMPARE(ConsultaFluxoCaixa(c(), {dia(10), dia(10)}, 1).rows(), 1);
        QVERIFY(tabelaExiste(c(), 2));
        // Now as station 2: exactly one row, so the leftover is gone, and the table is dropped
        // afterwards even though it was there before the run.
        QCOMPARE(dias(ConsultaFluxoCaixa(c(), {dia(10), dia(10)}, 2)),
                 QStringList{QStringLiteral("10/3/2026 0.00 10.00 0.00 10.00")});
        QVERIFY(!tabelaExiste(c(), 2));
    }

    // One good run, then two that fail. The count of executions stays at 1 throughout, which shows
    // that neither failure got as far as handing over a report.
    void tela() {
        TFrmRelatorioFluxoCaixa f(nullptr, &c(), 3);
        QList<QHash<QString, QString>> execucoes;
        // The form hands its finished report to this hook. Its parameters are copied into the
        // list, so they can be checked after the click returns.
        f.Executa = [&](report::Report& r) { execucoes << r.params(); };
        f.show();
        f.activateWindow();
        // QApplication::focusWidget gives null while no window of the program is active, so the
        // focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), S("Relatório Fluxo de Caixa"));
        f.de->setText(QStringLiteral("10/03/2026"));
        f.ate->setText(QStringLiteral("12/03/2026"));
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 1);
        QCOMPARE(execucoes[0].value(QStringLiteral("PERIODO")),
                 S("P E R Í O D O   D E   10/03/2026   A T É   12/03/2026"));

        test::ScriptedPrompts prompts;
        // The answer is scripted before the click, because the message comes up while click is
        // still running.
        prompts.expect(S("Período Incorreto !"));
        f.ate->clear();
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.ate));
        // The date is put back so that the next failure can come only from the database.
        f.ate->setText(QStringLiteral("12/03/2026"));
        // Without this table the cheques cannot be read. The form turns the database error into
        // its message, and station 3's scratch table must still be gone.
        c().exec(QStringLiteral("drop table lancamentos_banco cascade"));
        prompts.expect(S("Ocorreu um erro inesperado, contate o seu programador!"));
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(execucoes.size(), 1);
        QVERIFY(!tabelaExiste(c(), 3));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TstRelatorioFluxoCaixa)
#include "tst_relatoriofluxocaixa.moc"
