/*
 * Checks how much of a card sale or cash receipt counts as credited in a period, once the brand's
 * fee, its delay in days and any anticipation fee are applied. Fee settings are stored per station
 * first, then rows are inserted and CalculaCartao is asked for one row by key, for a whole
 * selection, or through ConsultaCartaoSobre for rows the caller selects itself. Selections must
 * give the same totals as their rows taken singly, so the single-row table is the base the other
 * tests stand on. The slots that price single rows or read day counts share one database, while
 * those that total selected rows open their own, so that leftover rows can't change a sum. The
 * closing amount, the look-back window, the rounding and the user's alert are checked on top of
 * that.
 */
#include "cash/CartaoCaixa.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using test::InsereMovimentoCaixa;
using test::InsereParametrosCartao;
using test::InsereVendaCaixa;

namespace {

// Has to stay below kMeio: one case prices a sale over the scope kEstacao to kMeio and expects the
// lower station's settings. The stations used in janela() (18 to 26, and 40) must not meet these
// three numbers either, because they share the same database.
constexpr int kEstacao = 7;
constexpr int kSemParametros = 8; // a station without card settings
constexpr int kMeio = 9;          // anticipation of half, to show how halves round

const QDate kDia10(2026, 3, 10);

// Stays within March 2026, so a credit that falls in April has to be written out as a full QDate,
// as the 30-day visa credit does.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// Builds the card columns of a sale or movement. tipo is "D" for debit or "C" for credit; credito
// is "V" for a single payment or "P" for installments, and empty for debit; bandeira is "V" visa,
// "M" mastercard, "O" other. parcelas is text because the stored count is text too, which lets a
// case pass "3X". An anticipated single payment needs an explicit nullptr before the "S".
QVariantMap cartao(const char* valor, const char* tipo, const char* credito, const char* bandeira,
                   const char* parcelas = nullptr, const char* antecipacao = "N") {
    QVariantMap m{{QStringLiteral("cartao"), V(valor)},
                  {QStringLiteral("tipo_cartao"), QString::fromLatin1(tipo)},
                  {QStringLiteral("tipo_cartao_credito"), QString::fromLatin1(credito)},
                  {QStringLiteral("bandeira"), QString::fromLatin1(bandeira)},
                  {QStringLiteral("antecipacao"), QString::fromLatin1(antecipacao)}};
    // Without an installment count the column is left out of the map altogether, not set to an
    // empty text.
    if (parcelas)
        m.insert(QStringLiteral("descricao_cartao"), QString::fromLatin1(parcelas));
    return m;
}

} // namespace

// Qt Test runs initTestCase before the test slots and cleanupTestCase after them, so the settings
// of stations 7 and 9 are in place for each test. A new test that sums rows should open its own
// TestDatabase as selecao() does, since umaLinha() leaves its sales and receipts behind in the
// shared one.
class TstCartaoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb and owns nothing; valid only between initTestCase and cleanupTestCase.
    db::Connection* c = nullptr;

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Visa: debit 2.5 % in 1 day, credit 3.8 % in 30 days, installments 2-6 at 3 % and 7-12 at 4 %.
        // Mastercard: debit 1.875 % (kept as 1.88 %) in 1 day, credit 3 % in 1 day, installments 2-6 and 8-12
        // (none for 7). Other brands: debit 3 % in 2 days, credit 4 % in 15 days, installments 2-12 at 6 %.
        InsereParametrosCartao(*c, kEstacao,
                               {{QStringLiteral("visa_debito_juro"), V("2.5")},
                                {QStringLiteral("visa_debito_dias_reembolso"), 1},
                                {QStringLiteral("visa_credito_juro_avista"), V("3.8")},
                                {QStringLiteral("visa_credito_reembolso"), 30},
                                {QStringLiteral("visa_credito_parcela1_de"), 2},
                                {QStringLiteral("visa_credito_parcela1_ate"), 6},
                                {QStringLiteral("visa_credito_juro_parcela1"), V("3")},
                                {QStringLiteral("visa_credito_parcela2_de"), 7},
                                {QStringLiteral("visa_credito_parcela2_ate"), 12},
                                {QStringLiteral("visa_credito_juro_parcela2"), V("4")},
                                {QStringLiteral("master_debito_juro"), V("1.875")},
                                {QStringLiteral("master_debito_dias_reembolso"), 1},
                                {QStringLiteral("master_credito_juro_avista"), V("3")},
                                {QStringLiteral("master_credito_reembolso"), 1},
                                {QStringLiteral("master_credito_parcela1_de"), 2},
                                {QStringLiteral("master_credito_parcela1_ate"), 6},
                                {QStringLiteral("master_credito_juro_parcela1"), V("3")},
                                {QStringLiteral("master_credito_parcela2_de"), 8},
                                {QStringLiteral("master_credito_parcela2_ate"), 12},
                                {QStringLiteral("master_credito_juro_parcela2"), V("4")},
                                {QStringLiteral("outro_debito_juro"), V("3")},
                                {QStringLiteral("outro_debito_dias_reembolso"), 2},
                                {QStringLiteral("outro_credito_juro_avista"), V("4")},
                                {QStringLiteral("outro_credito_reembolso"), 15},
                                {QStringLiteral("outro_credito_parcela1_de"), 2},
                                {QStringLiteral("outro_credito_parcela1_ate"), 12},
                                {QStringLiteral("outro_credito_juro_parcela1"), V("6")},
                                {QStringLiteral("antecipacao_juro"), V("2")}});
        // No mastercard rate is given here, so an anticipated mastercard payment loses only the 50
        // % anticipation: 10.25 becomes 5.125 and 10.35 becomes 5.175, both exact halves. The 5 %
        // visa debit fee does the same for 99.90, giving 94.905.
        InsereParametrosCartao(*c, kMeio,
                               {{QStringLiteral("master_credito_reembolso"), 1},
                                {QStringLiteral("visa_debito_juro"), V("5")},
                                {QStringLiteral("visa_debito_dias_reembolso"), 1},
                                {QStringLiteral("antecipacao_juro"), V("50")}});
    }
    // The pointer is cleared before the database it points into is destroyed.
    void cleanupTestCase() {
        c = nullptr;
        tdb.reset();
    }

    // One row at a time, every variant, on the cases the closing and the reports meet.
    void umaLinha() {
        using namespace VariantesCartao;
        // One row of the table: what to insert, how to ask for it and what must come back. The
        // station in periodo decides whose settings price the row, while estacaoLinha only says
        // where the row is stored. That is how a row of station 7 can be priced with the settings
        // of station 9, or with none at all.
        struct Caso {
            const char* nome;
            OrigemCartao origem;
            QDate data;
            QVariantMap colunas;
            VarianteCartao variante;
            PeriodoCartao periodo;
            const char* esperado;
            // Expected number of installment rows for which no fee range was found. It tells a
            // real failure from a plain 0.00: a debit outside the period gives 0.00 and 0, while 7
            // mastercard installments give 0.00 and 1.
            int semFaixa;
            // Kept last with a default, so that only the case with a foreign station has to name
            // it.
            int estacaoLinha = kEstacao;
        };
        // The days are those of the credit, not of the sale: a debit sold on the 10th with a delay
        // of one day is found by P(11, 11) and missed by P(10, 10).
        const auto P = [](int de, int ate, int estacao = kEstacao) {
            return PeriodoCartao::Intervalo(dia(de), dia(ate), estacao, estacao);
        };
        const OrigemCartao Ve = OrigemCartao::Venda, Re = OrigemCartao::Recebimento;
        const QVariantMap visaDebito = cartao("100.00", "D", "", "V");
        // Two fees in sequence: 3 installments fall in the range 2-6 at 3 %, leaving 97.00, and
        // the anticipation takes 2 % of that, 1.94, leaving 95.06. Taking 5 % at once would give
        // 95.00, so the expected amount also proves the order.
        const QVariantMap parcelasVisa3Antecipadas = cartao("100.00", "C", "P", "V", "3", "S");
        // Reaches the same 95.06 through the single-payment rate of 3 %. Variants that ignore
        // anticipation stop at 97.00.
        const QVariantMap masterAVistaAntecipada = cartao("100.00", "C", "V", "M", nullptr, "S");
        // Anticipated rows follow a stricter date rule than the others: the day after the sale
        // must be the last day of the period. Sold on the 10th, they count in P(11, 11) and P(1,
        // 11) but not in P(11, 12), where an ordinary debit still counts. For a cash-flow day the
        // end that matters is that of the whole report, the second date of DiaDoFluxo. The two
        // roundings differ as well: 94.905 goes up to 94.91 in the full report, while 5.125 goes
        // to the even 5.12 in the closing.
        const Caso casos[] = {
            {"visa debit credited the next day", Ve, kDia10, visaDebito, MovimentoSimplificado, P(11, 11),
             "97.50", 0},
            {"visa debit not yet credited on its own day", Ve, kDia10, visaDebito, MovimentoSimplificado,
             P(10, 10), "0.00", 0},
            {"visa debit in the simple report", Ve, kDia10, visaDebito, MovimentoSimples, P(11, 11), "97.50",
             0},
            {"visa debit in the closing", Ve, kDia10, visaDebito, Fechamento,
             PeriodoCartao::Dia(dia(11), kEstacao), "97.50", 0},
            {"visa debit on the cash-flow day", Ve, kDia10, visaDebito, FluxoDetalhado,
             PeriodoCartao::DiaDoFluxo(dia(11), dia(20), kEstacao), "97.50", 0},
            // 99.90 - 5 % = 94.905: the database's rounding goes away from zero.
            {"net amount rounded half away from zero", Ve, kDia10, cartao("99.90", "D", "", "V"),
             MovimentoCompleto, P(11, 11, kMeio), "94.91", 0},
            // The fee column keeps two decimals: 1.875 % is stored as 1.88 %.
            {"a fee of three decimals", Ve, kDia10, cartao("100.00", "D", "", "M"), MovimentoCompleto,
             P(1, 31), "98.12", 0},
            {"other brand debit in two days", Ve, kDia10, cartao("50.00", "D", "", "O"), MovimentoRecebidos,
             P(12, 12), "48.50", 0},
            {"other brand debit not on the day after", Ve, kDia10, cartao("50.00", "D", "", "O"),
             MovimentoRecebidos, P(11, 11), "0.00", 0},
            {"empty brand", Ve, kDia10, cartao("100.00", "D", "", ""), MovimentoCompleto, P(1, 31), "0.00",
             0},
            {"empty card type", Ve, kDia10, cartao("100.00", "", "", "V"), MovimentoCompleto, P(1, 31),
             "0.00", 0},
            {"unknown brand", Ve, kDia10, cartao("100.00", "D", "", "X"), MovimentoCompleto, P(1, 31), "0.00",
             0},
            {"visa credit in 30 days", Ve, kDia10, cartao("100.00", "C", "V", "V"), MovimentoSimplificado,
             P(9, 9), "0.00", 0},
            {"visa credit on its 30th day", Ve, kDia10, cartao("100.00", "C", "V", "V"),
             MovimentoSimplificado,
             PeriodoCartao::Intervalo(QDate(2026, 4, 9), QDate(2026, 4, 9), kEstacao, kEstacao), "96.20", 0},
            {"installments count nothing in the simplified report", Ve, kDia10,
             cartao("100.00", "C", "P", "V", "3"), MovimentoSimplificado, P(11, 11), "0.00", 0},
            {"installments count nothing in the simple report", Ve, kDia10,
             cartao("100.00", "C", "P", "V", "3"), MovimentoSimples, P(11, 11), "0.00", 0},
            {"installments count nothing on the cash-flow day", Ve, kDia10,
             cartao("100.00", "C", "P", "V", "3"), FluxoDetalhado,
             PeriodoCartao::DiaDoFluxo(dia(11), dia(11), kEstacao), "0.00", 0},
            {"7 installments in the second range", Ve, kDia10, cartao("100.00", "C", "P", "V", "7"),
             MovimentoCompleto, P(11, 11), "96.00", 0},
            {"12 installments in the other brand's range 2-12", Ve, kDia10,
             cartao("100.00", "C", "P", "O", "12"), MovimentoRecebidos, P(11, 11), "94.00", 0},
            {"installments credited the next day only", Ve, kDia10, cartao("100.00", "C", "P", "V", "7"),
             MovimentoCompleto, P(12, 20), "0.00", 0},
            {"7 installments between 2-6 and 8-12 find no range", Ve, kDia10,
             cartao("100.00", "C", "P", "M", "7"), MovimentoCompleto, P(11, 11), "0.00", 1},
            {"an installment count that is no number", Ve, kDia10, cartao("100.00", "C", "P", "V", "3X"),
             MovimentoRecebidos, P(11, 11), "0.00", 1},
            {"anticipated installments the day after", Ve, kDia10, parcelasVisa3Antecipadas,
             MovimentoCompleto, P(11, 11), "95.06", 0},
            {"anticipated installments in the receipts report", Ve, kDia10, parcelasVisa3Antecipadas,
             MovimentoRecebidos, P(1, 11), "95.06", 0},
            {"anticipated installments, period ending later", Ve, kDia10, parcelasVisa3Antecipadas,
             MovimentoCompleto, P(11, 12), "0.00", 0},
            {"anticipated single payment in one day", Ve, kDia10, masterAVistaAntecipada, MovimentoCompleto,
             P(11, 11), "95.06", 0},
            {"anticipated single payment without anticipation", Ve, kDia10, masterAVistaAntecipada,
             MovimentoSimplificado, P(11, 11), "97.00", 0},
            {"anticipated single payment in the closing", Ve, kDia10, masterAVistaAntecipada, Fechamento,
             PeriodoCartao::Dia(dia(11), kEstacao), "95.06", 0},
            {"anticipated single payment on a cash-flow day, report ending later", Ve, kDia10,
             masterAVistaAntecipada, FluxoDetalhado, PeriodoCartao::DiaDoFluxo(dia(11), dia(12), kEstacao),
             "0.00", 0},
            {"anticipated visa credit of 30 days never counts", Ve, kDia10,
             cartao("100.00", "C", "V", "V", nullptr, "S"), MovimentoCompleto, P(10, 11), "0.00", 0},
            {"anticipated debit counts as debit", Ve, kDia10, cartao("100.00", "D", "", "V", nullptr, "S"),
             MovimentoCompleto, P(11, 12), "97.50", 0},
            {"anticipation fee, half to even below", Ve, kDia10, cartao("10.25", "C", "V", "M", nullptr, "S"),
             Fechamento, PeriodoCartao::Dia(dia(11), kMeio), "5.12", 0},
            {"anticipation fee, half to even above", Ve, kDia10, cartao("10.35", "C", "V", "M", nullptr, "S"),
             Fechamento, PeriodoCartao::Dia(dia(11), kMeio), "5.18", 0},
            {"no settings: the whole amount on its own day", Ve, kDia10, visaDebito, MovimentoCompleto,
             P(10, 10, kSemParametros), "100.00", 0},
            {"no settings: nothing on a later day", Ve, kDia10, visaDebito, MovimentoCompleto,
             P(11, 11, kSemParametros), "0.00", 0},
            {"no settings: installments find no range", Ve, kDia10, cartao("100.00", "C", "P", "V", "3"),
             MovimentoCompleto, P(10, 11, kSemParametros), "0.00", 1},
            {"a receipt by mastercard debit", Re, kDia10, cartao("100.00", "D", "", "M"), MovimentoRecebidos,
             P(11, 11), "98.12", 0},
            {"a receipt in installments has no case", Re, kDia10, cartao("100.00", "C", "P", "V", "3"),
             MovimentoRecebidos, P(11, 11), "0.00", 0},
            {"a reversed receipt", Re, kDia10,
             test::Junta(cartao("100.00", "D", "", "M"),
                         {{QStringLiteral("estornado"), QStringLiteral("S")}}),
             MovimentoRecebidos, P(11, 11), "0.00", 0},
            {"a sale not booked", Ve, kDia10,
             test::Junta(visaDebito, {{QStringLiteral("lancado"), QStringLiteral("N")}}), MovimentoCompleto,
             P(11, 11), "0.00", 0},
            {"a credit sale", Ve, kDia10,
             test::Junta(visaDebito, {{QStringLiteral("tipo"), QStringLiteral("P")}}), MovimentoCompleto,
             P(11, 11), "0.00", 0},
            {"a sale of another station priced with the lowest station's settings of the scope", Ve, kDia10,
             visaDebito, MovimentoCompleto, PeriodoCartao::Intervalo(dia(11), dia(11), kEstacao, kMeio),
             "97.50", 0, 3},
        };
        // The inserted rows pile up in the shared database without harm, because each result is
        // asked for by the key of its own row.
        for (const Caso& k : casos) {
            const qint64 chave = k.origem == Ve ? InsereVendaCaixa(*c, k.estacaoLinha, k.data, k.colunas)
                                                : InsereMovimentoCaixa(*c, k.estacaoLinha, k.data,
                                                                       QStringLiteral("R"), k.colunas);
            // Giving a key does not bypass the state of the row: a sale not booked, a credit sale
            // and a reversed receipt must still come back as 0.00. The station is different, since
            // a sale of station 3 is priced under the scope 7 to 9, and 97.50 instead of 95.00
            // shows that station 7's 2.5 % was used.
            const CreditoCartao r = CalculaCartao(*c, k.variante, k.periodo, k.origem, chave);
            // The scale is checked apart from the value, so an amount of zero must also arrive
            // with two decimals. The message carries the case and the amount obtained, because a
            // failed check ends the slot and the cases after it don't run.
            QVERIFY2(r.valor == D(k.esperado) && r.valor.scale() == 2,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(k.nome), r.valor.toString())));
            QVERIFY2(r.semFaixa == k.semFaixa, k.nome);
        }
    }

    // The whole selection in one statement counts what its rows count one by one, and only its rows.
    void selecao() {
        // A database of its own, because the totals below cover whatever rows match the station
        // and dates, including any that another test had left.
        test::TestDatabase proprio;
        db::Connection& b = proprio.conn();
        // Visa has only the range 2-6 here, so the sale in 9 installments below finds no fee and
        // gives the one semFaixa expected of the full report.
        InsereParametrosCartao(b, kEstacao,
                               {{QStringLiteral("visa_debito_juro"), V("2.5")},
                                {QStringLiteral("visa_debito_dias_reembolso"), 1},
                                {QStringLiteral("master_credito_juro_avista"), V("3")},
                                {QStringLiteral("master_credito_reembolso"), 1},
                                {QStringLiteral("visa_credito_parcela1_de"), 2},
                                {QStringLiteral("visa_credito_parcela1_ate"), 6},
                                {QStringLiteral("visa_credito_juro_parcela1"), V("3")},
                                {QStringLiteral("antecipacao_juro"), V("2")}});
        // Keys of exactly the sales the selection must find, to be priced one by one later. A sale
        // added here changes the literal totals too. The second one shows the rounding per row:
        // 33.33 less 2.5 % is 32.49675, kept as 32.50.
        QList<qint64> vendas;
        vendas
            << InsereVendaCaixa(b, kEstacao, dia(10), cartao("100.00", "D", "", "V"))                // 97.50
            << InsereVendaCaixa(b, kEstacao, dia(10), cartao("33.33", "D", "", "V"))                 // 32.50
            << InsereVendaCaixa(b, kEstacao, dia(10), cartao("100.00", "C", "V", "M", nullptr, "S")) // 95.06
            << InsereVendaCaixa(b, kEstacao, dia(10), cartao("100.00", "C", "P", "V", "3")) // ranges: 97.00
            << InsereVendaCaixa(b, kEstacao, dia(10), cartao("100.00", "C", "P", "V", "9")) // no range
            << InsereVendaCaixa(b, kEstacao, dia(9), cartao("100.00", "D", "", "V")); // credited on the 10th
        // Outside the selection: another station, another date, a sale not booked.
        InsereVendaCaixa(b, 3, dia(10), cartao("100.00", "D", "", "V"));
        // Two days before the period and one before the selection starts; with a delay of one day
        // it is credited on the 9th.
        InsereVendaCaixa(b, kEstacao, dia(8), cartao("100.00", "D", "", "V"));
        InsereVendaCaixa(
            b, kEstacao, dia(10),
            test::Junta(cartao("100.00", "D", "", "V"), {{QStringLiteral("lancado"), QStringLiteral("N")}}));
        // Only the debit receipt has an amount, 40.00 less 2.5 % = 39.00. The one in installments
        // is selected but has no case in the calculation, so it adds neither an amount nor a
        // semFaixa.
        QList<qint64> recebimentos;
        recebimentos << InsereMovimentoCaixa(b, kEstacao, dia(10), QStringLiteral("R"),
                                             cartao("40.00", "D", "", "V"))
                     << InsereMovimentoCaixa(b, kEstacao, dia(10), QStringLiteral("R"),
                                             cartao("40.00", "C", "P", "V", "3"));
        // Kept out of recebimentos, since it has to stay out of the total until every kind of
        // movement is asked for.
        const qint64 suprimento =
            InsereMovimentoCaixa(b, kEstacao, dia(10), QStringLiteral("U"), cartao("10.00", "D", "", "V"));
        InsereMovimentoCaixa(
            b, kEstacao, dia(10), QStringLiteral("R"),
            test::Junta(cartao("40.00", "D", "", "V"), {{QStringLiteral("estornado"), QStringLiteral("S")}}));

        // Dates of credit, whereas the selection below holds dates of issue. The period ends on
        // the 11th, the day after the sales of the 10th, which the anticipated one needs in order
        // to count.
        const PeriodoCartao periodo = PeriodoCartao::Intervalo(dia(10), dia(11), kEstacao, kEstacao);
        // The reference for the selections: prices each key by itself and adds up both the amounts
        // and the rows without a range.
        const auto somaDeUmEmUm = [&](const VarianteCartao& v, OrigemCartao o, const QList<qint64>& chaves) {
            CreditoCartao s;
            for (qint64 k : chaves) {
                const CreditoCartao r = CalculaCartao(b, v, periodo, o, k);
                s.valor += r.valor;
                s.semFaixa += r.semFaixa;
            }
            return s;
        };
        SelecaoCartao sv;
        sv.origem = OrigemCartao::Venda;
        // Starts a day before the period, so that the debit sold on the 9th and credited on the
        // 10th is found. Starting on the 10th would lose its 97.50.
        sv.de = dia(9);
        sv.ate = dia(11);
        sv.estacaoDe = sv.estacaoAte = kEstacao;
        sv.somenteAVista = false;
        // The full report adds 97.50 + 32.50 + 95.06 + 97.00 + 0.00 + 97.50 = 419.56. The simple
        // report knows neither installments nor anticipation: the third sale gives 97.00 and the
        // two in installments nothing, so 97.50 + 32.50 + 97.00 + 97.50 = 324.50, with no missing
        // range to report.
        struct Caso {
            VarianteCartao variante;
            const char* vendas;
            int semFaixa;
        } casos[] = {{VariantesCartao::MovimentoCompleto, "419.56", 1},
                     {VariantesCartao::MovimentoSimples, "324.50", 0}};
        for (const Caso& k : casos) {
            // Compared with the literal first and then with the sum of the single rows, so that an
            // error shared by both ways is still caught.
            const CreditoCartao todas = CalculaCartao(b, k.variante, periodo, sv);
            QCOMPARE(todas.valor, D(k.vendas));
            QCOMPARE(todas.semFaixa, k.semFaixa);
            const CreditoCartao uma = somaDeUmEmUm(k.variante, OrigemCartao::Venda, vendas);
            QCOMPARE(todas.valor, uma.valor);
            QCOMPARE(todas.semFaixa, uma.semFaixa);
        }
        // Over a caller's own rows, here the selection's with a cash sale and a column of the caller's:
        // each card row counts what it counts alone, the others nothing, every column passed on.
        const qint64 dinheiro =
            InsereVendaCaixa(b, kEstacao, dia(10), {{QStringLiteral("dinheiro"), V("10.00")}});
        // The caller's query has to offer the card columns under these names, plus chave and data.
        // The column seguinte means nothing to the calculation and is there only to show that
        // foreign columns come through.
        const CartaoPorLinha sobre = ConsultaCartaoSobre(
            VariantesCartao::MovimentoCompleto, periodo, OrigemCartao::Venda,
            QStringLiteral(
                "SELECT v.numero AS chave, v.numero + 1 AS seguinte, v.emissao AS data, v.cartao, "
                "v.tipo_cartao, v.tipo_cartao_credito, v.bandeira, v.descricao_cartao, v.antecipacao "
                "FROM vendas1 v WHERE v.estacao = :pEst AND v.lancado = 'S' AND v.emissao BETWEEN "
                ":pSelDe AND :pSelAte"));
        // The calculation's own parameters and those of the inner query go into one set, because
        // the final statement contains both.
        db::Params params = sobre.params;
        params << db::Params{{QStringLiteral("pEst"), kEstacao},
                             {QStringLiteral("pSelDe"), dia(9)},
                             {QStringLiteral("pSelAte"), dia(11)}};
        const db::Result linhas =
            b.exec(QStringLiteral("SELECT * FROM (%1) k ORDER BY chave").arg(sobre.sql), params);
        // The six sales of the list plus the cash sale. The rows outside the selection must not
        // appear, and no row may be lost or doubled by the calculation around the query.
        QCOMPARE(linhas.rows(), vendas.size() + 1);
        for (int i = 0; i < linhas.rows(); ++i) {
            const qint64 chave = linhas.integerOr(i, QStringLiteral("chave"), 0);
            QCOMPARE(linhas.integerOr(i, QStringLiteral("seguinte"), 0), chave + 1);
            // A sale without a card gives null, which stays distinct from the 0.00 of a card sale
            // that is not credited or has no fee range.
            if (chave == dinheiro)
                QVERIFY(linhas.isNull(i, QStringLiteral("valor_cartao")));
            else
                QCOMPARE(
                    linhas.decimal(i, QStringLiteral("valor_cartao")).value_or(D("-1")),
                    CalculaCartao(b, VariantesCartao::MovimentoCompleto, periodo, OrigemCartao::Venda, chave)
                        .valor);
        }
        // Only single payments and debit: the installment rows are left out.
        sv.somenteAVista = true;
        // The 419.56 of before less the 97.00 of the sale in 3 installments. The one in 9 is not
        // selected either, which is why semFaixa drops to 0. The cash sale added meanwhile changes
        // nothing.
        const CreditoCartao aVista = CalculaCartao(b, VariantesCartao::MovimentoCompleto, periodo, sv);
        QCOMPARE(aVista.valor, D("322.56"));
        QCOMPARE(aVista.semFaixa, 0);

        // Copied from sv for its dates and station; somenteAVista was switched on just above and
        // has to be switched off again, so that the receipt in installments is selected.
        SelecaoCartao sr = sv;
        sr.origem = OrigemCartao::Recebimento;
        sr.somenteAVista = false;
        QCOMPARE(CalculaCartao(b, VariantesCartao::MovimentoRecebidos, periodo, sr).valor, D("39.00"));
        QCOMPARE(
            somaDeUmEmUm(VariantesCartao::MovimentoRecebidos, OrigemCartao::Recebimento, recebimentos).valor,
            D("39.00"));
        // Every kind of movement: the supply's card counts too.
        sr.somenteRecebimentos = false;
        // 39.00 from the receipt and 9.75 from the supply, 10.00 less 2.5 %. The reversed receipt
        // stays out even with every kind of movement allowed.
        QCOMPARE(CalculaCartao(b, VariantesCartao::MovimentoSimples, periodo, sr).valor, D("48.75"));
        QCOMPARE(CalculaCartao(b, VariantesCartao::MovimentoSimples, periodo, OrigemCartao::Recebimento,
                               suprimento)
                     .valor,
                 D("9.75"));
    }

    // The closing's form: what this station's rows of the window give today.
    void fechamento() {
        // The closing finds rows by station and date, so receipts left by umaLinha() in the shared
        // database could enter these totals.
        test::TestDatabase proprio;
        db::Connection& b = proprio.conn();
        InsereParametrosCartao(b, kEstacao,
                               {{QStringLiteral("master_debito_juro"), V("1")},
                                {QStringLiteral("master_debito_dias_reembolso"), 1},
                                {QStringLiteral("master_credito_juro_avista"), V("3")},
                                {QStringLiteral("master_credito_reembolso"), 1},
                                {QStringLiteral("visa_credito_parcela1_de"), 2},
                                {QStringLiteral("visa_credito_parcela1_ate"), 6},
                                {QStringLiteral("antecipacao_juro"), V("2")}});
        const QDate hoje = dia(12);
        // A receipt of yesterday by mastercard debit in one day counts today; one of two days ago does not.
        InsereMovimentoCaixa(b, kEstacao, dia(11), QStringLiteral("R"), cartao("100.00", "D", "", "M"));
        // Credited on the 11th and therefore already past on the 12th, even when the window is
        // wide enough to reach it.
        InsereMovimentoCaixa(b, kEstacao, dia(10), QStringLiteral("R"), cartao("100.00", "D", "", "M"));
        // Not receipts, or not of this station, or reversed.
        InsereMovimentoCaixa(b, kEstacao, dia(11), QStringLiteral("U"), cartao("100.00", "D", "", "M"));
        InsereMovimentoCaixa(b, 3, dia(11), QStringLiteral("R"), cartao("100.00", "D", "", "M"));
        InsereMovimentoCaixa(b, kEstacao, dia(11), QStringLiteral("R"),
                             test::Junta(cartao("100.00", "D", "", "M"),
                                         {{QStringLiteral("estornado"), QStringLiteral("S")}}));
        // Sales: an anticipated single payment of yesterday, an installment sale (never selected).
        InsereVendaCaixa(b, kEstacao, dia(11), cartao("50.00", "C", "V", "M", nullptr, "S"));
        // Even anticipated, and with a range that fits its 3 installments, it must add nothing to
        // the sales total.
        InsereVendaCaixa(b, kEstacao, dia(11), cartao("100.00", "C", "P", "V", "3", "S"));
        InsereVendaCaixa(b, 3, dia(11), cartao("50.00", "D", "", "M"));
        // The window only limits how far back rows are looked for; the credit must still fall
        // today. Widening it from 1 to 5 days therefore keeps the same amounts: receipts 100.00
        // less 1 % = 99.00, and sales 50.00 less 3 % = 48.50, less 2 % of that = 47.53. The flag
        // chooses receipts when true and sales when false.
        for (int janela : {1, 2, 5}) {
            QCOMPARE(CalculaCartaoFechamento(b, kEstacao, true, janela, hoje), D("99.00"));
            QCOMPARE(CalculaCartaoFechamento(b, kEstacao, false, janela, hoje), D("47.53"));
        }
        // A window of 0 days sees only today's rows, which are not credited yet.
        InsereMovimentoCaixa(b, kEstacao, hoje, QStringLiteral("R"), cartao("100.00", "D", "", "M"));
        // Yesterday's receipt of 99.00 has dropped out of the window, and today's is credited only
        // tomorrow.
        QCOMPARE(CalculaCartaoFechamento(b, kEstacao, true, 0, hoje), D("0.00"));
    }

    // The look-back window is the largest of the six day counts, so no brand is left out.
    void janela() {
        // The values follow the order of the fields, not that of the settings inserted below. The
        // maximum moves between columns, and the last two rows place it in a debit delay, 45 and
        // 7, so reading only the credit delays would fail.
        struct Caso {
            int masterCredito, visaCredito, outroCredito, visaDebito, masterDebito, outroDebito, esperado;
        } casos[] = {{2, 30, 15, 0, 0, 0, 30}, {2, 1, 15, 0, 0, 0, 15}, {2, 5, 30, 0, 0, 0, 30},
                     {30, 2, 15, 0, 0, 0, 30}, {1, 1, 1, 0, 0, 45, 45}, {0, 0, 0, 3, 7, 2, 7}};
        // Raised before each insert, so the first case belongs to station 21, the second to 22 and
        // the third to 23. The scope checks after the loop rely on these numbers.
        int estacao = 20;
        for (const Caso& k : casos) {
            ++estacao;
            InsereParametrosCartao(*c, estacao,
                                   {{QStringLiteral("master_credito_reembolso"), k.masterCredito},
                                    {QStringLiteral("visa_credito_reembolso"), k.visaCredito},
                                    {QStringLiteral("outro_credito_reembolso"), k.outroCredito},
                                    {QStringLiteral("visa_debito_dias_reembolso"), k.visaDebito},
                                    {QStringLiteral("master_debito_dias_reembolso"), k.masterDebito},
                                    {QStringLiteral("outro_debito_dias_reembolso"), k.outroDebito}});
            QCOMPARE(DiasJanelaCartao(*c, estacao), k.esperado);
        }
        QCOMPARE(DiasJanelaCartao(*c, kSemParametros), 0);
        // A report's scope reads its lowest station's settings: station 21's, not 22's.
        QCOMPARE(DiasJanelaCartao(*c, 18, 22), 30);
        // Station 23 alone would give 30, so 15 shows that the scope takes the lowest station's
        // settings and not the largest window among its stations.
        QCOMPARE(DiasJanelaCartao(*c, 22, 23), 15);
        // A delay stored as null counts as 0 days.
        InsereParametrosCartao(*c, 40, {{QStringLiteral("visa_credito_reembolso"), QVariant()}});
        QCOMPARE(DiasJanelaCartao(*c, 40), 0);
    }

    // Halves to even on the exact value: 10.135 is exactly half, so it goes up to the even 10.14.
    void arredondaValor() {
        // Besides the ties, the list has amounts just under a half (98.1249), a negative tie that
        // also goes to the even side (-0.125 to -0.12), and values with fewer than two decimals,
        // which must be filled up to two (7 to 7.00).
        const struct {
            const char* valor;
            const char* esperado;
        } casos[] = {{"0.375", "0.38"},   {"10.125", "10.12"}, {"10.135", "10.14"},  {"10.145", "10.14"},
                     {"95.065", "95.06"}, {"0.005", "0.00"},   {"0.015", "0.02"},    {"-0.125", "-0.12"},
                     {"2.5", "2.50"},     {"1.23456", "1.23"}, {"98.1249", "98.12"}, {"7", "7.00"}};
        for (const auto& k : casos) {
            const Decimal r = ArredondaValor(D(k.valor));
            QVERIFY2(r == D(k.esperado) && r.scale() == 2, k.valor);
        }
    }

    // Rows in installments that found no fee are counted 0 and the user is told once.
    void alerta() {
        test::ScriptedPrompts prompts;
        // A single prompt is expected for two calls: the one with 2 rows tells the user once, not
        // once per row, and the one with 0 stays silent although its amount is the same.
        prompts.expect(kFalhaCalculaCartao);
        AlertaFalhaCartao({D("10.00"), 2});
        AlertaFalhaCartao({D("10.00"), 0});
        CONFERE(prompts);
        QCOMPARE(prompts.shown().first().caption, S("Atenção"));
    }
};

// The class is declared in a .cpp with Q_OBJECT, so the code moc generates for it has to be
// included here, after the complete class.
QTEST_MAIN(TstCartaoCaixa)
#include "tst_cartaocaixa.moc"
