// The expense reports worked as a clerk does: the paid expenses per category with their shares
// (exact to the cent, a period without payments, a paid sum of 0), as a page report read back
// from its PDF and as the dot-matrix listing compared byte for byte (its frame and page break);
// the open installments and the drawer withdrawals by supplier and category in the six orders.

#include "parties/CampoCodigoNome.h"
#include "parties/ListagemMatricial.h"
#include "payables/RelatoriosDespesas.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmRelatorioContasPagarPagasDespesas.h"
#include "payables/uFrmRelatorioDespesasPagas.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/support/CliqueCaixa.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Literals with accents such as "Período" are UTF-8 bytes in the source; decoding them here lets
// them compare equal to text read from the screens and reports.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// The answer to this question picks the output: No gives the page report that despesasPagas reads
// back, Yes sends the bytes that listagem collects.
const QString kMatricial = S("Deseja Imprimir Na Impressora Matricial ?");
const QString kCredito = S("Sistemas Exemplo - (11) 4000-1234");
// Column widths 10, 45, 14 and 7 with one space between them, 79 characters in all. The paddings
// in linha must add up to the same 79.
const QString kRegua = S("---------- --------------------------------------------- -------------- -------");
// A June category's line: its code, its name, 10,00 and its share of 300,00.
QString linha(int codigo, int n) {
    // Each left-aligned field is padded to its column plus the separating space: 11 = 10 + 1 and
    // 46 = 45 + 1. The value fills 14, and the share takes 8, its own space included. The share is
    // 10,00 / 300,00 = 3,33 %.
    return QString::number(codigo).leftJustified(11) +
           S("CATEGORIA %1").arg(n, 2, 10, QLatin1Char('0')).leftJustified(46) +
           S("10,00").rightJustified(14) + S("3,33").rightJustified(8);
}
} // namespace

// One database serves all the slots: initTestCase fills March to June with payments, while
// pagasPagar and linhasPagasPagar insert their own August and September rows. January stays empty
// on purpose. A row added to one of these months changes the totals expected for it.
class TstRelatoriosDespesas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between initTestCase and cleanupTestCase; outside them tdb is null.
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir dir;
    // Handed to ConfirmaRelatorio and expected to be empty afterwards; its entries, joined, become
    // the failure message.
    QStringList sobrepostas;
    // The page reports that were run. listagem compares its size to show that no page report was
    // made, and pagasPagar reads the name of the last entry.
    QList<report::Report> rodados;

    // The two dates typed into the focused `de` and, after Tab, `ate`.
    template <class W> static void periodo(W& w, const QString& de, const QString& ate) {
        // Works on any screen with de and ate boxes. Dates are typed as digits only, day, month,
        // year, so 1 March 2026 is "01032026". The text goes to whatever has the focus, which is
        // why the focus is checked after Tab: a changed tab order would otherwise put the end date
        // in another control. A failed check returns from this function only, and the caller goes
        // on.
        w.de->setFocus();
        test::SubstituiNoFoco(de, false);
        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ate);
        test::SubstituiNoFoco(ate, false);
    }
    // The paid expenses of the period in the chosen order, as a page report.
    QString despesasPagas(const QString& de, const QString& ate, int ordem) {
        auto w = test::AbreRelatorio<TFrmRelatorioDespesasPagas>(c(), rodados);
        periodo(*w, de, ate);
        // ordem is the button's id in the group: 0 sorts by code, 1 by name.
        test::ClicaOpcao(w->Ordem->button(ordem));
        ScriptedPrompts p;
        // The answer has to be scripted before the confirmation, since the question comes up while
        // the report is being run.
        p.expect(kMatricial, PromptAnswer::No);
        const QString t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        // The check macros leave the enclosing function with a plain return, which does not
        // compile in one that returns a QString. The lambda takes that return, so a failure is
        // recorded and the text is still handed back. The same holds for the other wrapped checks
        // here and in listagem.
        [&] { CONFERE(p); }();
        // After a run the focus is back in the first date, ready for another period.
        [&] { QCOMPARE(QApplication::focusWidget(), w->de); }();
        return t;
    }
    // The same on the dot-matrix printer: the bytes it received.
    QByteArray listagem(const QString& de, const QString& ate) {
        // Declared before the screen, so it is destroyed after it and the printer name stays good
        // for as long as the screen can print.
        test::PaperFile papel(S("Matricial"));
        auto w = test::AbreRelatorio<TFrmRelatorioDespesasPagas>(c(), rodados);
        w->Impressora.setPrinterName(papel.printerName());
        // The accents are deliberate: listagemDuasPaginas expects this name in the banner as
        // "Mercearia Sao Joao".
        w->NomeEmpresa = S("Mercearia São João");
        w->Credito = kCredito;
        periodo(*w, de, ate);
        ScriptedPrompts p;
        p.expect(kMatricial, PromptAnswer::Yes);
        // rodados belongs to the whole class and may hold earlier runs, so the check below
        // compares with the count before the click and not with zero.
        const qsizetype antes = rodados.size();
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        [&] { CONFERE(p); }();
        [&] { QCOMPARE(rodados.size(), antes); }();
        return papel.bytes();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The page report prints this moment, the listing's banner prints it with the seconds, and
        // the date boxes open with its day. The golden file depends on it too, so changing it
        // means changing all of those expectations.
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30, 15)));
        // Codes and names sort in opposite ways, ZELADORIA being 1 and ALUGUEL 2, so that an order
        // by code cannot pass for an order by name.
        test::InsereDespesa(c(), 1, S("ZELADORIA"));
        test::InsereDespesa(c(), 2, S("ALUGUEL"));
        test::InsereFornecedor(c(), 10, S("ACME"));
        test::InsereFornecedor(c(), 20, S("BETA MATERIAIS"));
        const QVariantMap zeladoria{{S("codigo_despesa"), 1}, {S("nome_despesa"), S("ZELADORIA")}};
        const QVariantMap aluguel{{S("codigo_despesa"), 2}, {S("nome_despesa"), S("ALUGUEL")}};
        // March: 300.00 of one category in two payments, 100.00 of the other.
        test::InserePago(c(), S("200.00"), QDate(2026, 3, 1), zeladoria);
        // The payments on the 1st and the 31st sit on the two ends of the period, so the expected
        // 300,00 also shows that both ends are included.
        test::InserePago(c(), S("100.00"), QDate(2026, 3, 31), zeladoria);
        test::InserePago(c(), S("100.00"), QDate(2026, 3, 10), aluguel);
        // Paid the day after the period, and an open one with a payment amount: neither counts.
        test::InserePago(c(), S("50.00"), QDate(2026, 4, 1), aluguel);
        // Counted by mistake, this row would turn ZELADORIA's 300,00 into 380,00 and March's total
        // into 480,00. The 50.00 paid on 1 April is not lost: it is ALUGUEL's line in the April
        // case.
        test::InserePagar(c(), S("80.00"), QDate(2026, 3, 15),
                          test::Junta(zeladoria, {{S("data_pagto"), QDate(2026, 3, 15)},
                                                  {S("valor_pago"), test::dec("80.00")}}));
        // April: an installment without a category, and a share that rounds (1/3 and 2/3).
        test::InserePago(c(), S("100.00"), QDate(2026, 4, 2));
        // May: paid for 0.
        test::InserePago(c(), S("0.00"), QDate(2026, 5, 4), aluguel);
        // June: thirty categories of 10.00, for the listing's page break.
        for (int i = 1; i <= 30; ++i) {
            // The two-digit number has to match the one built in linha, which the listing's rows
            // are compared with.
            const QString nome = S("CATEGORIA %1").arg(i, 2, 10, QLatin1Char('0'));
            test::InsereDespesa(c(), 100 + i, nome);
            test::InserePago(c(), S("10.00"), QDate(2026, 6, 1),
                             {{S("codigo_despesa"), 100 + i}, {S("nome_despesa"), nome}});
        }
    }
    // The fixed time is set through a static call and is not tied to this object, so it has to be
    // released explicitly.
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void itensDoMenu() {
        // Checking that the items are absent first proves that the call below is what registers
        // them. This holds only while nothing run earlier registers the payables screens. The odd
        // spelling is the key itself and has to match exactly.
        for (const char* item : {"RelatrioDeDespesas1", "RelatrioDeDespesasFixas1"})
            QVERIFY(!ItemRegistrado(S(item)));
        RegistraTelasPagar();
        for (const char* item : {"RelatrioDeDespesas1", "RelatrioDeDespesasFixas1"})
            QVERIFY2(ItemRegistrado(S(item)), item);
    }

    // The shares of the period's paid sum, rounded to the cent, in code or name order.
    void despesasPagas_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("total");
        // 300 of 400 is 75,00 % and 100 of 400 is 25,00 %. The lines are given in the order they
        // must appear in, so the next row holds the same two swapped.
        QTest::newRow("por código") << S("01032026") << S("31032026") << 0
                                    << QStringList{S("1 ZELADORIA 300,00 75,00"), S("2 ALUGUEL 100,00 25,00")}
                                    << S("Total 400,00");
        QTest::newRow("por nome") << S("01032026") << S("31032026") << 1
                                  << QStringList{S("2 ALUGUEL 100,00 25,00"), S("1 ZELADORIA 300,00 75,00")}
                                  << S("Total 400,00");
        // The category-less installment is its own group, after the coded ones.
        QTest::newRow("sem categoria")
            << S("01042026") << S("02042026") << 0
            << QStringList{S("2 ALUGUEL 50,00 33,33"), S("100,00 66,67")} << S("Total 150,00");
        // With a paid sum of 0 there is nothing to divide by: the category is still listed and its
        // share is 0,00.
        QTest::newRow("soma zero") << S("01052026") << S("31052026") << 0
                                   << QStringList{S("2 ALUGUEL 0,00 0,00")} << S("Total 0,00");
        // Without payments the page report still has its title, period and a total of 0,00. The
        // dot-matrix listing differs: see listagemVazia.
        QTest::newRow("sem pagamentos")
            << S("01012026") << S("31012026") << 0 << QStringList{} << S("Total 0,00");
    }
    // Shares its name with the helper that takes the period and the order. Qt Test runs this one,
    // without parameters, once per data row, and it calls the other.
    void despesasPagas() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(int, ordem);
        QFETCH(QStringList, linhas);
        QFETCH(QString, total);
        const QString t = despesasPagas(de, ate, ordem);
        // An empty result means that the strings were found in the given order. The period line is
        // cut from the typed digits: "01032026" gives 01, 03 and 2026. The closing "1/1" expects a
        // single page.
        const QString problema = test::ForaDeOrdem(
            t,
            QStringList{S("Relatório De Despesas Pagas"),
                        S("Período De: %1/%2/%3 Até: %4/%5/%6")
                            .arg(de.left(2), de.mid(2, 2), de.mid(4), ate.left(2), ate.mid(2, 2), ate.mid(4)),
                        S("Impresso Em: 02/04/2026 Às: 09:30"), S("Código Despesa Valor %")} +
                linhas + QStringList{total, S("1/1")});
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        // The ordered search finds only what is expected, so this catches a category that should
        // not be there: in May, for instance, ZELADORIA must be absent.
        for (const QString& nome : {S("ZELADORIA"), S("ALUGUEL"), S("CATEGORIA")})
            QCOMPARE(t.contains(nome), linhas.join(u' ').contains(nome));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // An empty date stops the run with the warning and the focus in the empty box.
    void periodoIncorreto() {
        auto w = test::AbreRelatorio<TFrmRelatorioDespesasPagas>(c(), rodados);
        // An untouched screen proposes the current day at both ends, here the fixed clock's, and
        // the order by code.
        QCOMPARE(w->de->text(), S("02/04/2026"));
        QCOMPARE(w->ate->text(), S("02/04/2026"));
        QCOMPARE(w->Ordem->checkedId(), 0);
        periodo(*w, S("01032026"), S(""));
        ScriptedPrompts p;
        // Only the warning is scripted, not the printer question: the period is checked before the
        // output is chosen.
        p.expect(S("Período Incorreto !"));
        // "<nada>" is the result expected when no report was run.
        QCOMPARE(test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas), S("<nada>"));
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->ate);
    }

    // The listing: banner, columns, a line and a rule per category, the total and the credit line;
    // June's thirty categories break to a second page, whose banner carries its number.
    void listagemDuasPaginas() {
        const QByteArray b = listagem(S("01062026"), S("30062026"));
        // The golden file pins every byte, control codes included; the comparisons below name the
        // parts, so that a failure tells which one moved.
        TULVAR_COMPARE_GOLDEN(b, S("despesas_pagas_duas_paginas.prn"));
        const QList<QStringList> p = test::paginasListagem(b);
        // The split gives one entry more than the printed pages: three for these two, and two for
        // the single page of listagemVazia.
        QCOMPARE(p.size(), 3);
        QCOMPARE(p[0][0], QString(80, u'='));
        // The listing goes out without accents, so the expected text has none either.
        QCOMPARE(p[0][1], parties::LinhaMoldura(S("Mercearia Sao Joao - Relatorio De Despesas Pagas")));
        QCOMPARE(p[0][2], parties::LinhaMoldura(S("Periodo De: 01/06/2026   Ate: 30/06/2026")));
        QCOMPARE(p[0][3], parties::LinhaMoldura(S("Data: 02/04/2026   Hora: 09:30:15   Pagina: 1")));
        QCOMPARE(p[0][4], QString(80, u'='));
        QCOMPARE(p[0][6],
                 S("Codigo     Despesa                                       Valor          %     "));
        QCOMPARE(p[0][7], kRegua);
        // Each category takes two lines, the row and its rule, so row n of the first page is at
        // index 8 + 2 × (n - 1): row 1 at 8 and row 25 at 56.
        QCOMPARE(p[0][8], linha(101, 1));
        QCOMPARE(p[0][9], kRegua);
        // Row 25 starts on line 57; row 26 would start on line 59.
        QCOMPARE(p[0][56], linha(125, 25));
        QCOMPARE(p[0].size(), 59);
        QCOMPARE(p[1][3], parties::LinhaMoldura(S("Data: 02/04/2026   Hora: 09:30:15   Pagina: 2")));
        // The repeated banner and column titles take the same eight lines, so the first row of
        // this page is again at index 8. Row 30 is the fifth one here: 8 + 2 × 4 = 16, its rule at
        // 17 and the total at 18.
        QCOMPARE(p[1][8], linha(126, 26));
        QCOMPARE(p[1][16], linha(130, 30));
        // 11 + 60 = 71 characters, the same as 11 + 46 + 14 in linha, so the total ends under the
        // right edge of the value column.
        QCOMPARE(p[1][18], S("Total").leftJustified(11) + S("300,00").rightJustified(60));
        QCOMPARE(p[1][19], S(""));
        QCOMPARE(p[1][20], kCredito);
    }

    // A period without payments: no banner, only the total and the credit line.
    void listagemVazia() {
        const QByteArray b = listagem(S("01012026"), S("31012026"));
        const QList<QStringList> p = test::paginasListagem(b);
        QCOMPARE(p.size(), 2);
        // With no banner the total is the very first line, at index 0 and not after the eight
        // heading lines.
        QCOMPARE(p[0].mid(0, 3),
                 (QStringList{S("Total").leftJustified(11) + S("0,00").rightJustified(60), S(""), kCredito}));
    }

    // "A Pagar" lists the open installments due in the period; "Pagas" the withdrawals not
    // reversed, one of total 0 with the sum of what it settled; supplier and category narrow.
    void pagasPagar_data() {
        // 0 is "Pagas", the withdrawals, and 1 is "A Pagar", the open installments.
        QTest::addColumn<int>("tipo");
        // The button ids: 0 supplier code, 1 supplier name, 2 category code, 3 category name, 4
        // date, 5 due date.
        QTest::addColumn<int>("ordem");
        // Supplier and category are the codes as typed; an empty one leaves that filter open.
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<QString>("despesa");
        QTest::addColumn<QStringList>("historicos");
        QTest::addColumn<QString>("total");
        // 5,50 + 100,00 + 100,00, the last being the withdrawal of total 0 counted through its two
        // settled amounts.
        QTest::newRow("pagas por código")
            << 0 << 0 << S("") << S("") << QStringList{S("RET ACME 2"), S("RET ACME 5"), S("RET BETA 3")}
            << S("Total Pago : 205,50");
        QTest::newRow("pagas por data")
            << 0 << 4 << S("") << S("") << QStringList{S("RET ACME 2"), S("RET BETA 3"), S("RET ACME 5")}
            << S("Total Pago : 205,50");
        // "Vencimento" is no order of the withdrawals: by supplier, then date.
        QTest::newRow("pagas por vencimento")
            << 0 << 5 << S("") << S("") << QStringList{S("RET ACME 2"), S("RET ACME 5"), S("RET BETA 3")}
            << S("Total Pago : 205,50");
        // The withdrawal without a category comes last.
        QTest::newRow("pagas por nome de despesa")
            << 0 << 3 << S("") << S("") << QStringList{S("RET BETA 3"), S("RET ACME 2"), S("RET ACME 5")}
            << S("Total Pago : 205,50");
        // Without BETA's 100,00 the sum is 5,50 + 100,00.
        QTest::newRow("pagas de um fornecedor")
            << 0 << 0 << S("10") << S("") << QStringList{S("RET ACME 2"), S("RET ACME 5")}
            << S("Total Pago : 105,50");
        // A category filter also drops the withdrawal that has no category, RET ACME 5, leaving
        // 5,50.
        QTest::newRow("pagas de uma despesa")
            << 0 << 0 << S("") << S("1") << QStringList{S("RET ACME 2")} << S("Total Pago : 5,50");
        // Due on the 9th, 12th and 20th: 1.000,00 + 100,00 + 250,00.
        QTest::newRow("a pagar por vencimento")
            << 1 << 5 << S("") << S("") << QStringList{S("DEVE BETA 9"), S("DEVE ACME 12"), S("DEVE ACME 20")}
            << S("Total Pago : 1.350,00");
        // "Data" is no order of the installments: by supplier.
        QTest::newRow("a pagar por data")
            << 1 << 4 << S("") << S("") << QStringList{S("DEVE ACME"), S("DEVE ACME"), S("DEVE BETA 9")}
            << S("Total Pago : 1.350,00");
        QTest::newRow("a pagar por nome de fornecedor")
            << 1 << 1 << S("") << S("2") << QStringList{S("DEVE ACME 20")} << S("Total Pago : 250,00");
        QTest::newRow("a pagar por código de despesa")
            << 1 << 2 << S("20") << S("") << QStringList{S("DEVE BETA 9")} << S("Total Pago : 1.000,00");
    }
    void pagasPagar() {
        QFETCH(int, tipo);
        QFETCH(int, ordem);
        QFETCH(QString, fornecedor);
        QFETCH(QString, despesa);
        QFETCH(QStringList, historicos);
        QFETCH(QString, total);
        // The slot runs once per data row on the same database, so the movements are built anew
        // each time. The caimov2 rows point to caimov1 through lancamento and go first.
        c().execBatch(S("DELETE FROM caimov2; DELETE FROM caimov1;"));
        const QDate d(2026, 8, 1);
        const QVariantMap acme{{S("codigo_fornecedor"), 10}, {S("nome_fornecedor"), S("ACME")}};
        const QVariantMap beta{{S("codigo_fornecedor"), 20}, {S("nome_fornecedor"), S("BETA MATERIAIS")}};
        const QVariantMap zel{{S("codigo_despesa"), 1}, {S("nome_despesa"), S("ZELADORIA")}};
        const QVariantMap alu{{S("codigo_despesa"), 2}, {S("nome_despesa"), S("ALUGUEL")}};
        // Day n is n - 1 days after 1 August, so 40 falls on 9 September. The history is made of
        // the supplier's first word and the day, "RET BETA 3" for BETA MATERIAIS on the 3rd, which
        // makes each movement recognisable in the report's text. outras adds the columns that rule
        // a movement out. The returned key links the caimov2 rows.
        auto retirada = [&](int dia, const QVariantMap& f, const QVariantMap& cat, const char* total,
                            const QVariantMap& outras = {}) {
            return test::InsereMovimentoCaixa(
                c(), 1, d.addDays(dia - 1), S("G"),
                test::Junta(
                    test::Junta(test::Junta(f, cat),
                                {{S("total"), test::dec(total)},
                                 {S("historico"),
                                  S("RET %1 %2")
                                      .arg(f.value(S("nome_fornecedor")).toString().section(u' ', 0, 0))
                                      .arg(dia)}}),
                    outras));
        };
        retirada(2, acme, zel, "5.50");
        retirada(3, beta, alu, "100.00");
        // Total 0: reported with what it settled.
        const qint64 zero = retirada(5, acme, {}, "0.00");
        // 60.00 + 40.00 is the 100,00 reported in place of the movement's own total of 0.
        for (const char* v : {"60.00", "40.00"})
            test::InsereLinha(c(), S("caimov2"), {{S("lancamento"), zero}, {S("valor"), test::dec(v)}});
        // Reversed, another operation, outside the period: none is reported.
        retirada(4, acme, zel, "70.00", {{S("estornado"), S("S")}});
        retirada(6, beta, zel, "80.00", {{S("operacao"), S("R")}});
        retirada(40, beta, zel, "90.00");
        // Clears the installments of the previous data row, which would otherwise be counted
        // twice. The date limit spares the March to June rows that the other slots need.
        c().exec(S("DELETE FROM pagar WHERE vencimento >= '2026-08-01'"));
        // Labels its rows as retirada does, with the day of the due date: "DEVE BETA 9" is due on
        // 9 August.
        auto deve = [&](int dia, const QVariantMap& f, const QVariantMap& cat, const char* valor) {
            test::InserePagar(
                c(), S(valor), d.addDays(dia - 1),
                test::Junta(
                    test::Junta(f, cat),
                    {{S("historico"), S("DEVE %1 %2")
                                          .arg(f.value(S("nome_fornecedor")).toString().section(u' ', 0, 0))
                                          .arg(dia)}}));
        };
        deve(20, acme, alu, "250.00");
        deve(9, beta, zel, "1000.00");
        deve(12, acme, zel, "100.00");
        // Dated 11 August, inside the period, but already paid, so it must not show among the open
        // installments.
        test::InserePago(c(), S("30.00"), d.addDays(10),
                         test::Junta(acme, {{S("historico"), S("PAGA ACME")}}));
        // Day 45 is 14 September, past the end of the period.
        deve(45, acme, zel, "7.00");

        auto w = test::AbreRelatorio<TFrmRelatorioContasPagarPagasDespesas>(c(), rodados);
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QCOMPARE(w->campoDespesa->nome->text(), S("TODOS"));
        QCOMPARE(w->Tipo->checkedId(), 0);
        // The supplier code is typed straight into the focused box, so the screen has to open with
        // the focus there.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        test::SubstituiNoFoco(fornecedor, false);
        // Tab leaves the box, which is what makes the code be looked up.
        test::TeclaNoFoco(Qt::Key_Tab);
        w->campoDespesa->codigo->setFocus();
        test::SubstituiNoFoco(despesa, false);
        test::TeclaNoFoco(Qt::Key_Tab);
        periodo(*w, S("01082026"), S("31082026"));
        test::ClicaOpcao(w->Tipo->button(tipo));
        test::ClicaOpcao(w->Ordenar->button(ordem));
        const QString t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        // The one screen runs two different reports, chosen by the kind.
        QCOMPARE(rodados.last().name(),
                 tipo == 0 ? S("RelatorioContasPagasDespesas") : S("RelatorioContasPagarDespesas"));
        // The row "a pagar por data" gives DEVE ACME twice without a day: it fixes the order of
        // the suppliers, not the order within one.
        const QString problema = test::ForaDeOrdem(t, QStringList{S("Relatório de Despesas Pagas/Pagar")} +
                                                          historicos + QStringList{total});
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        // Each reported row carries its prefix once, so the count shows that nothing beyond the
        // expected rows was listed; the loop below then names the rows that must be missing.
        QCOMPARE(t.count(tipo == 0 ? S("RET ") : S("DEVE ")), historicos.size());
        for (const char* fora : {"PAGA ACME", "RET ACME 4", "RET BETA 6", "RET BETA 40", "DEVE ACME 45"})
            QVERIFY2(!t.contains(S(fora)), qPrintable(t));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // The lines of each kind: supplier and category as code - name, the amounts and dates.
    void linhasPagasPagar() {
        // The movements left by pagasPagar go, so the only withdrawal is the one inserted here.
        c().execBatch(S("DELETE FROM caimov2; DELETE FROM caimov1;"));
        const qint64 m = test::InsereMovimentoCaixa(c(), 1, QDate(2026, 9, 3), S("G"),
                                                    {{S("codigo_fornecedor"), 10},
                                                     {S("nome_fornecedor"), S("ACME")},
                                                     {S("codigo_despesa"), 2},
                                                     {S("nome_despesa"), S("ALUGUEL")},
                                                     {S("total"), test::dec("1234.56")},
                                                     {S("historico"), S("ALUGUEL DE SETEMBRO")}});
        // The issue date differs from the due date so that the two columns cannot be taken for
        // each other.
        test::InserePagar(c(), S("999.90"), QDate(2026, 9, 3),
                          {{S("codigo_fornecedor"), 20},
                           {S("nome_fornecedor"), S("BETA MATERIAIS")},
                           {S("codigo_despesa"), 1},
                           {S("nome_despesa"), S("ZELADORIA")},
                           {S("documento"), 4455},
                           {S("emissao"), QDate(2026, 8, 20)},
                           {S("historico"), S("LIMPEZA")}});
        auto w = test::AbreRelatorio<TFrmRelatorioContasPagarPagasDespesas>(c(), rodados);
        // A period of a single day, with both ends on the date of the two rows.
        periodo(*w, S("03092026"), S("03092026"));
        QString t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        // The Lançamento column shows the movement's key, known only after the insert, hence the
        // %1.
        QVERIFY2(test::containsAsWords(
                     t, S("10 - ACME 2 - ALUGUEL %1 03/09/2026 1.234,56 ALUGUEL DE SETEMBRO").arg(m)),
                 qPrintable(t));
        QVERIFY2(test::containsAsWords(t, S("Fornecedor Despesa Lançamento Data Valor (R$) Histórico")),
                 qPrintable(t));
        // The same screen runs again with only the kind changed; the dates typed above still
        // apply.
        test::ClicaOpcao(w->Tipo->button(1));
        t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        QVERIFY2(test::containsAsWords(
                     t, S("20 - BETA MATERIAIS 1 - ZELADORIA 4455 20/08/2026 03/09/2026 999,90 LIMPEZA")),
                 qPrintable(t));
        QVERIFY2(test::containsAsWords(
                     t, S("Fornecedor Despesa Documento Emissão Vencimento Valor (R$) Histórico")),
                 qPrintable(t));
        QVERIFY2(test::containsAsWords(t, S("Total Pago : 999,90")), qPrintable(t));
    }

    // A code that is not found is cleared with the warning; an emptied code means every supplier.
    void codigos() {
        auto w = test::AbreRelatorio<TFrmRelatorioContasPagarPagasDespesas>(c(), rodados);
        test::SubstituiNoFoco(S("20"), false);
        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(w->campoCodigo->nome->text(), S("BETA MATERIAIS"));
        w->campoCodigo->codigo->setFocus();
        test::SubstituiNoFoco(S(""), false);
        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QVERIFY(!w->campoCodigo->Codigo());
        w->campoDespesa->codigo->setFocus();
        {
            // The block limits the scripted warning to this one lookup. 77 is free: the categories
            // inserted are 1, 2 and 101 to 130.
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            test::SubstituiNoFoco(S("77"), false);
            test::TeclaNoFoco(Qt::Key_Tab);
            CONFERE(p);
        }
        QCOMPARE(w->campoDespesa->codigo->text(), S(""));
        QCOMPARE(w->campoDespesa->nome->text(), S("TODOS"));
        // Tab was pressed, yet the focus is back in the box, so a wrong code cannot be passed
        // over.
        QCOMPARE(QApplication::focusWidget(), w->campoDespesa->codigo);
    }
};

// Supplies a main with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstRelatoriosDespesas)
#include "tst_relatoriosdespesas.moc"
