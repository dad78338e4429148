// The detailed cash-flow report over two days of a small shop: the day rows and their columns,
// the running balance carried into the next day, the detail lines by day, card money by the day it
// is credited (the look-back window) and installments by their due dates, reversed movements and
// unbooked sales never counted, the general totaliser, the scratch tables dropped after a failure,
// and the screen.

#include "cash/RelatorioFluxoCaixaDetalhado.h"
#include "cash/uFrmRelatorioFluxoCaixaDetalhado.h"
#include "platform/core/Clock.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::InsereLinha;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::InsereVendaCaixa;

namespace {

// Days are given by number within March 2026; other months are written out in full where a test
// needs them.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// Both ends belong to the period, so it yields two rows: the 10th as index 0 and the 11th as index
// 1.
const Periodo kDoisDias{dia(10), dia(11)};

// The whole sale is paid by card. Type "D" and brand "V" select the Visa debit settings, so with
// the 2% set in loja a sale of 100 brings in 98.
QVariantMap debito(const char* valor) {
    return test::Colunas({{"cartao", V(valor)},
                          {"total", V(valor)},
                          {"tipo_cartao", QStringLiteral("D")},
                          {"bandeira", QStringLiteral("V")},
                          {"antecipacao", QStringLiteral("N")}});
}

// The sale belongs to station 2 although the tests run the report with 1, and its total is still
// counted. Passing "N" for lancado gives an unbooked sale. The returned numero links item rows to
// it.
qint64 vendaPrazo(db::Connection& c, const QDate& emissao, const char* total, const char* lancado) {
    return InsereLinha(c, QStringLiteral("vendas1"),
                       {{QStringLiteral("estacao"), 2},
                        {QStringLiteral("emissao"), emissao},
                        {QStringLiteral("tipo"), QStringLiteral("P")},
                        {QStringLiteral("lancado"), QString::fromLatin1(lancado)},
                        {QStringLiteral("total"), V(total)}},
                       QStringLiteral("numero"));
}

// A Visa debit of station 1 takes 2% and reaches the bank three days later.
void loja(db::Connection& c) {
    // The three days also set how far back the query must look: the sale of the 7th lies before
    // the period, yet its money arrives on the 10th.
    test::InsereParametrosCartao(
        c, 1,
        {{QStringLiteral("visa_debito_juro"), V("2")}, {QStringLiteral("visa_debito_dias_reembolso"), 3}});
    // The two openings differ on purpose. Only the first day's 100 may start the balance; the 11th
    // must open with the 318 carried over, so its own 500 must not show up.
    for (const auto& [d, abertura] : {std::pair{10, "100"}, std::pair{11, "500"}}) {
        const int n = test::insereCaixa(c, 1, dia(d), 1, false);
        c.exec(QStringLiteral("update caixa set abertura_total = :v where numero = :n"),
               {{QStringLiteral("v"), V(abertura)}, {QStringLiteral("n"), n}});
    }
    // The customer hands over 50 and gets 5 back, so 45 counts as cash. With 10 by other means
    // that makes the total of 55.
    InsereVendaCaixa(
        c, 1, dia(10),
        test::Colunas({{"dinheiro", V("50")}, {"troco", V("5")}, {"outros", V("10")}, {"total", V("55")}}));
    InsereVendaCaixa(c, 1, dia(7), debito("100")); // credited on the 10th
    InsereVendaCaixa(c, 1, dia(6), debito("100")); // credited on the 9th, before the period
    // The sale itself is outside the period; only the due dates of its installments decide what
    // counts.
    const qint64 parcelada = InsereVendaCaixa(c, 1, dia(1),
                                              test::Colunas({{"cartao", V("90")},
                                                             {"total", V("90")},
                                                             {"tipo_cartao", QStringLiteral("C")},
                                                             {"tipo_cartao_credito", QStringLiteral("P")},
                                                             {"descricao_cartao", QStringLiteral("3")},
                                                             {"bandeira", QStringLiteral("V")},
                                                             {"antecipacao", QStringLiteral("N")}}));
    // Counted at its full 30, as the percentage set above is for debits.
    InsereVencimento(c, QStringLiteral("vendas4"), parcelada, dia(11), V("30"));
    // Due after the period, so it must not raise the 30 of the 11th to 60.
    InsereVencimento(c, QStringLiteral("vendas4"), parcelada, QDate(2026, 4, 10), V("30"));
    // The number is kept because the item row below hangs on it.
    const qint64 prazo = vendaPrazo(c, dia(11), "200", "S");
    // Two units at a cost of 50 make 100, which leaves 100 of the 200 as profit.
    InsereLinha(c, QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), prazo},
                 {QStringLiteral("custo_un"), V("50")},
                 {QStringLiteral("qtd"), V("2")}});
    // Not booked: if it counted, total_vendas_prazo of the 11th would read 1200 instead of 200.
    vendaPrazo(c, dia(11), "1000", "N");
    // The 105 is split into the two cheques below, 60 and 45, and each takes a different path
    // through the report.
    const qint64 cheques =
        InsereVendaCaixa(c, 1, dia(2), test::Colunas({{"cheque_pre", V("105")}, {"total", V("105")}}));
    // Due on the 9th but cleared on the 11th. The clearing date decides, so the 60 enters
    // total_cheque_entrada_prazo of the 11th.
    InsereLinha(c, QStringLiteral("vendas5"),
                {{QStringLiteral("numero"), cheques},
                 {QStringLiteral("vencimento"), dia(9)},
                 {QStringLiteral("valor"), V("60")},
                 {QStringLiteral("baixa"), QStringLiteral("S")},
                 {QStringLiteral("data_baixa"), dia(11)}});
    // Still open, so the 45 shows under total_cheque_receber on its due date and stays out of
    // movimento_dia.
    InsereLinha(c, QStringLiteral("vendas5"),
                {{QStringLiteral("numero"), cheques},
                 {QStringLiteral("vencimento"), dia(10)},
                 {QStringLiteral("valor"), V("45")},
                 {QStringLiteral("baixa"), QStringLiteral("N")}});
    // An open receivable is only listed: the 11th shows receber=300.00 while its movement is 75.
    InsereLinha(c, QStringLiteral("receber"),
                {{QStringLiteral("vencimento"), dia(11)},
                 {QStringLiteral("valor"), V("300")},
                 {QStringLiteral("recebido"), QStringLiteral("N")}});
    // In the same way the 80 appears as pagar on the 10th without lowering that day's movement of
    // 218.
    InsereLinha(c, QStringLiteral("pagar"),
                {{QStringLiteral("vencimento"), dia(10)},
                 {QStringLiteral("valor"), V("80")},
                 {QStringLiteral("pago"), QStringLiteral("N")}});

    // Books a movement of station 2 and marks it "N" for estornado unless the caller gave a value,
    // so an "S" passed in survives. The map is taken by value, because the lambda changes it.
    const auto movimento = [&](int d, const char* operacao, QVariantMap colunas) {
        colunas.insert(QStringLiteral("estornado"),
                       colunas.value(QStringLiteral("estornado"), QStringLiteral("N")));
        InsereMovimentoCaixa(c, 2, dia(d), QString::fromLatin1(operacao), colunas);
    };
    // A supply counts as money at sight, the card part included and without a deduction: cash of
    // the 10th becomes 45 + 30 = 75, and the 20 is the whole of total_cartao_entrada_vista.
    movimento(10, "U",
              test::Colunas({{"dinheiro", V("30")},
                             {"cartao", V("20")},
                             {"total", V("50")},
                             {"codigo_receita", 3},
                             {"nome_receita", QStringLiteral("TROCO INICIAL")},
                             {"historico", QStringLiteral("REFORCO")}}));
    // The receipt feeds recebido and total_recebimento, and joins the term entries: 98 + 40 = 138.
    movimento(10, "R", test::Colunas({{"dinheiro", V("40")}, {"total", V("40")}}));
    // Reversed, so the 999 must not reach any column of the 10th.
    movimento(
        10, "R",
        test::Colunas({{"dinheiro", V("999")}, {"total", V("999")}, {"estornado", QStringLiteral("S")}}));
    // Operation "G" with a supplier code: it goes to the supplier payments and to pago, not to the
    // withdrawals.
    movimento(10, "G",
              test::Colunas({{"dinheiro", V("25")},
                             {"total", V("25")},
                             {"codigo_fornecedor", 4},
                             {"nome_fornecedor", QStringLiteral("ATACADO BOM PRECO")},
                             {"codigo_despesa", 2},
                             {"nome_despesa", QStringLiteral("MERCADORIA")},
                             {"historico", QStringLiteral("NOTA 77")}}));
    // The same operation without a supplier is a withdrawal. It lowers the movement of the 11th,
    // 90 - 15 = 75, while pago stays at zero.
    movimento(11, "G",
              test::Colunas({{"dinheiro", V("15")},
                             {"total", V("15")},
                             {"codigo_despesa", 5},
                             {"nome_despesa", QStringLiteral("LANCHE")},
                             {"historico", QStringLiteral("CAFE")}}));
    // Reversed too. If it counted, the movement of the 11th would fall from 75 to 5 and the
    // withdrawals would have two rows.
    movimento(11, "G",
              test::Colunas({{"dinheiro", V("70")},
                             {"total", V("70")},
                             {"codigo_despesa", 5},
                             {"nome_despesa", QStringLiteral("LANCHE")},
                             {"estornado", QStringLiteral("S")}}));
}

// Writes one row as "dia=10 pagar=80.00 ...", in the order of the names given. With the names in
// the text, a failed comparison tells which column differs.
QString valores(const db::Result& r, int linha, const QStringList& colunas) {
    QStringList l;
    for (const QString& c : colunas)
        l << c + u'=' + r.text(linha, c);
    return l.join(u' ');
}

// Counts the scratch tables of all stations. The backslash makes the underscore literal, since
// LIKE would otherwise take it for any character. The fallback of -1 keeps a count that could not
// be read from passing as zero.
int tabelas(db::Connection& c) {
    return int(
        c.exec(QStringLiteral("SELECT count(*) AS n FROM pg_tables WHERE tablename LIKE 'tmp\\_fluxocaixa%'"))
            .integerOr(0, QStringLiteral("n"), -1));
}

} // namespace

// The tests share no rows: each gets a new database and fills it through loja, or leaves it
// without sales as the screen test does.
class TstRelatorioFluxoCaixaDetalhado : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db;
    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    // The fixed time comes before the database, so both start from the 12th, the day after the
    // period ends.
    void init() {
        Clock::setFixed(QDateTime(dia(12), QTime(9, 30)));
        db = std::make_unique<test::TestDatabase>();
    }
    // Undoes init in reverse order, the database before the clock.
    void cleanup() {
        db.reset();
        Clock::release();
    }

    // Follows the money from the seeded rows to the day rows, then to the detail lines, and last
    // to the printed page. A day's movimento_dia is total_entrada_vista plus total_entrada_prazo
    // less pago and withdrawals; adding saldo_inicial gives saldo_final.
    void diasETotalizador() {
        loja(c());
        FluxoCaixaDetalhado f = ConsultaFluxoCaixaDetalhado(c(), kDoisDias, 1);
        // Checked before the rows are read: the results must be held in memory once the tables are
        // gone.
        QCOMPARE(tabelas(c()), 0);
        QCOMPARE(f.dias.rows(), 2);
        // The order here must match the expected strings below, which are compared as whole lines.
        const QStringList colunas{QStringLiteral("dia"),
                                  QStringLiteral("pagar"),
                                  QStringLiteral("pago"),
                                  QStringLiteral("receber"),
                                  QStringLiteral("recebido"),
                                  QStringLiteral("total_dinheiro_entrada_vista"),
                                  QStringLiteral("total_outros_entrada_vista"),
                                  QStringLiteral("total_cartao_entrada_vista"),
                                  QStringLiteral("total_entrada_vista"),
                                  QStringLiteral("total_cartao_entrada_prazo"),
                                  QStringLiteral("total_cheque_entrada_prazo"),
                                  QStringLiteral("total_entrada_prazo"),
                                  QStringLiteral("total_cheque_receber"),
                                  QStringLiteral("total_vendas_vista"),
                                  QStringLiteral("total_vendas_prazo"),
                                  QStringLiteral("total_recebimento"),
                                  QStringLiteral("saldo_inicial"),
                                  QStringLiteral("movimento_dia"),
                                  QStringLiteral("saldo_final")};
        // The 10th: cash sale 45 net and 10 other, the supply 30 and 20 by card; the receipt 40 and the
        // debit of the 7th credited 98; less the supplier paid 25; from the first day's float 100.
        QCOMPARE(
            valores(f.dias, 0, colunas),
            QStringLiteral("dia=10 pagar=80.00 pago=25.00 receber=0.00 recebido=40.00 "
                           "total_dinheiro_entrada_vista=75.00 total_outros_entrada_vista=10.00 "
                           "total_cartao_entrada_vista=20.00 total_entrada_vista=105.00 "
                           "total_cartao_entrada_prazo=98.00 total_cheque_entrada_prazo=0.00 "
                           "total_entrada_prazo=138.00 total_cheque_receber=45.00 total_vendas_vista=55.00 "
                           "total_vendas_prazo=0.00 total_recebimento=40.00 saldo_inicial=100.00 "
                           "movimento_dia=218.00 saldo_final=318.00"));
        // The 11th: the card installment 30 and the cheque cleared 60, less the withdrawal 15; the
        // balance carried from the 10th.
        QCOMPARE(valores(f.dias, 1, colunas),
                 QStringLiteral("dia=11 pagar=0.00 pago=0.00 receber=300.00 recebido=0.00 "
                                "total_dinheiro_entrada_vista=0.00 total_outros_entrada_vista=0.00 "
                                "total_cartao_entrada_vista=0.00 total_entrada_vista=0.00 "
                                "total_cartao_entrada_prazo=30.00 total_cheque_entrada_prazo=60.00 "
                                "total_entrada_prazo=90.00 total_cheque_receber=0.00 total_vendas_vista=0.00 "
                                "total_vendas_prazo=200.00 total_recebimento=0.00 saldo_inicial=318.00 "
                                "movimento_dia=75.00 saldo_final=393.00"));
        // The closing balance is that of the last day: 318 + 75 = 393.
        QCOMPARE(f.saldoFinal, D("393"));
        // Booked sales of the period less their items' cost: 55 + (200 − 100).
        QCOMPARE(f.lucroLiquido, D("155"));
        // Detail lines point to their day through fk, which holds the pk of the day row, so both
        // keys are read here to check where each line hangs.
        const qint64 pk10 = f.dias.integerOr(0, QStringLiteral("pk"), 0);
        const qint64 pk11 = f.dias.integerOr(1, QStringLiteral("pk"), 0);
        // One row for the two days: only the movement with a supplier is listed here, under the
        // 10th.
        QCOMPARE(f.saidas.rows(), 1);
        QCOMPARE(f.saidas.integerOr(0, QStringLiteral("fk"), 0), pk10);
        QCOMPARE(f.saidas.text(0, QStringLiteral("fornecedor")), QStringLiteral("ATACADO BOM PRECO"));
        // The reversed 70 is left out of the list as well as out of the balance, so only the 15
        // remains.
        QCOMPARE(f.sangrias.rows(), 1);
        QCOMPARE(f.sangrias.integerOr(0, QStringLiteral("fk"), 0), pk11);
        QCOMPARE(f.sangrias.decimal(0, QStringLiteral("total")), D("15"));
        // A single supply whose cash and card parts stay in separate columns; this reads the cash
        // part alone.
        QCOMPARE(f.suprimentos.rows(), 1);
        QCOMPARE(f.suprimentos.decimal(0, QStringLiteral("dinheiro")), D("30"));

        // The report takes over the results, so whatever is checked on f has to come before this
        // line.
        report::Report r = RelatorioFluxoCaixaDetalhado(std::move(f), kDoisDias);
        const report::PageDump d = r.dump();
        QCOMPARE(d.pages[0].size.widthMm, 297.0);
        // The spaced titles as the page holds them (a PDF reader splits them into words).
        const QStringList linhas = d.lines();
        for (const QString& x : {S("C O N T R O L E   D E   F L U X O   D E   C A I X A"),
                                 S("P E R Í O D O   D E   10/03/2026   A T É   11/03/2026"),
                                 S("T O T A L I Z A D O R  G E R A L")})
            QVERIFY2(linhas.join(u'\n').contains(x), qPrintable(x));
        const QString t = test::TextoPdf(r);
        // The last amounts are sums over both days: 255 is the sales, 55 at sight and 200 on term,
        // and 228 is the term entries, 138 + 90. The codes print joined to their names, as in "4 -
        // ATACADO BOM PRECO".
        for (const QString& x : {S("SALDO INICIAL"),
                                 S("MOVIMENTO DO DIA"),
                                 S("TOTAL Á PAGAR"),
                                 S("Entradas À Vista"),
                                 S("Entradas À Prazo"),
                                 S("Suprimentos"),
                                 S("3 - TROCO INICIAL"),
                                 S("REFORCO"),
                                 S("Saídas Fornecedores"),
                                 S("4 - ATACADO BOM PRECO"),
                                 S("2 - MERCADORIA"),
                                 S("Sangrias"),
                                 S("5 - LANCHE"),
                                 S("Informações Vendas"),
                                 S("Informações Recebimentos"),
                                 S("R$ 318,00"),
                                 S("R$ 393,00"),
                                 S("R$ 155,00"),
                                 S("R$ 255,00"),
                                 S("R$ 228,00")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
    }

    // Covers the ways out that yield no report: an exception in the middle of the run and a period
    // whose end lies before its start.
    void tabelasDropadas() {
        loja(c());
        // The step callback throws from inside the query. The exception must reach the caller
        // unchanged in type, and the tables must be dropped on the way out.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ConsultaFluxoCaixaDetalhado(c(), kDoisDias, 1, [](int etapa) {
                                     if (etapa == 3)
                                         throw std::runtime_error("falha no meio");
                                 }));
        QCOMPARE(tabelas(c()), 0);
        // A start after the end is no error here; it gives a result without days.
        QCOMPARE(ConsultaFluxoCaixaDetalhado(c(), {dia(11), dia(10)}, 1).dias.rows(), 0);
        // The minus goes before the currency sign, a dot groups the thousands, and the single
        // decimal is filled up to two.
        QCOMPARE(ReaisFluxo(D("-1234.5")), QStringLiteral("-R$ 1.234,50"));
    }

    // No sales are seeded, so the good run also shows what the form does with an empty shop.
    void tela() {
        TFrmRelatorioFluxoCaixaDetalhado f(nullptr, &c(), 3);
        QList<QHash<QString, QString>> execucoes;
        f.Executa = [&](report::Report& r) {
            // By the time the report is handed over, the bar must have reached its last step. A
            // failed QCOMPARE leaves only this lambda, before the parameters are stored, so the
            // size check after the click fails as well.
            QCOMPARE(f.processo->value(), kEtapasFluxoDetalhado);
            execucoes << r.params();
        };
        f.show();
        QCOMPARE(f.windowTitle(), S("Relatório Fluxo de Caixa"));
        f.de->setText(QStringLiteral("10/03/2026"));
        f.ate->setText(QStringLiteral("11/03/2026"));
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 1);
        // With nothing sold, the profit prints as a zero amount and not as an empty text.
        QCOMPARE(execucoes[0].value(QStringLiteral("PLucroLiquido")), QStringLiteral("R$ 0,00"));
        // After the run the bar holds no text.
        QCOMPARE(f.processo->format(), QString());

        test::ScriptedPrompts prompts;
        prompts.expect(S("Período Incorreto !"));
        // This time the start date is the missing one; an end date alone is refused with the same
        // message.
        f.de->clear();
        f.Confirmar->click();
        CONFERE(prompts);
        // A valid period again, so the click gets past the date check and reaches the database.
        f.de->setText(QStringLiteral("10/03/2026"));
        // Makes the query fail on a missing table. The form must show its message, run no second
        // report and leave no scratch table, whatever the station.
        c().exec(QStringLiteral("drop table pagar cascade"));
        prompts.expect(S("Ocorreu um erro inesperado, contate o seu programador!"));
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(execucoes.size(), 1);
        QCOMPARE(tabelas(c()), 0);
    }
};

// Supplies main with the application object that the widgets of the screen test need.
QTEST_MAIN(TstRelatorioFluxoCaixaDetalhado)
#include "tst_relatoriofluxocaixadetalhado.moc"
