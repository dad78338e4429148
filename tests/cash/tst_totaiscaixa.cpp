/*
 * Checks TotalizarCaixa and TotalizarCaixaSimples, which work out the closing columns of an open
 * till session, store them in its caixa row and return a sum of discounts. montaSessao() fills a
 * database with rows that count and near misses that must not, linhaCaixa() reads the row before
 * and after, and confere() compares every closing column as well as the columns to be left alone.
 * abreSessao() first puts a wrong amount in the closing columns, so that one left unwritten is
 * noticed. Each test makes its own TestDatabase, and the dates come from dia(), as fixed days of
 * March 2026.
 */
#include "cash/TotaisCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QMap>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>
#include <tuple>

using namespace tulvar;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::InsereVendaCaixa;
using test::Junta;

namespace {

constexpr int kEstacao = 7;
constexpr int kOutra = 8;

QDate dia(int d) {
    return QDate(2026, 3, d);
}

const QString kS = QStringLiteral("S");

QVariantMap m(std::initializer_list<std::pair<const char*, const char*>> valores) {
    QVariantMap r;
    for (const auto& [k, v] : valores)
        r.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return r;
}

// The session's row as stored, every column in text.
QMap<QString, QString> linhaCaixa(db::Connection& c, int numero) {
    const db::Result r = c.exec(QStringLiteral("select * from caixa where numero = :pNumero"),
                                {{QStringLiteral("pNumero"), numero}});
    QMap<QString, QString> l;
    // Null is written as <nulo>, so that a column changing from null to empty text or 0 counts as
    // a difference.
    for (int k = 0; k < r.columns(); ++k)
        l.insert(r.columnName(k), r.isNull(0, k) ? QStringLiteral("<nulo>") : r.text(0, k));
    return l;
}

// Every closing column set to 999.99, as a stale earlier run would have left it.
void sujaTotais(db::Connection& c, int numero) {
    // A column that the totals fail to write keeps 999.99, which none of the expected results
    // contains, so even an expected 0 proves that it was written. semCaixaAberto() and
    // fechadoDuranteOTotal() use it the other way round: there 999.99 must survive.
    QStringList sets;
    for (const QString& col : ColunasTotaisCaixa())
        sets << col + QStringLiteral(" = 999.99");
    c.exec(QStringLiteral("update caixa set ") + sets.join(QStringLiteral(", ")) +
               QStringLiteral(" where numero = :pNumero"),
           {{QStringLiteral("pNumero"), numero}});
}

// The station's open session of the 10th, shift 1, with its opening amounts.
int abreSessao(db::Connection& c, const QDate& data = dia(10)) {
    // The opening total is the sum of the six means: 100 + 10 + 20 + 5 + 3 + 2 = 140. The
    // salesperson is no closing column, so confere() can check that such columns are left alone.
    const int numero = test::insereCaixa(c, kEstacao, data, 1, false);
    c.exec(
        QStringLiteral(
            "update caixa set abertura_dinheiro = 100, abertura_cheque_bom = 10, abertura_cheque_pre = 20, "
            "abertura_cartao = 5, abertura_ticket = 3, abertura_outros = 2, abertura_total = 140, "
            "codigo_vendedor = 4, nome_vendedor = 'ANA' where numero = :pNumero"),
        {{QStringLiteral("pNumero"), numero}});
    sujaTotais(c, numero);
    return numero;
}

// A session opened on the 10th and totalled on the 11th, holding every kind of movement and
// sale, with rows that must not count beside each.
int montaSessao(db::Connection& c) {
    // The rates decide what arrives on the 11th from cards taken on the 10th. Visa debit is paid
    // after 1 day less 2%, so 100.00 gives 98.00; Mastercard credit in one payment is paid after 1
    // day less 3%, so 100.00 gives 97.00. They are stored for kEstacao, not for kOutra.
    test::InsereParametrosCartao(c, kEstacao,
                                 {{QStringLiteral("visa_debito_juro"), V("2")},
                                  {QStringLiteral("visa_debito_dias_reembolso"), 1},
                                  {QStringLiteral("master_credito_juro_avista"), V("3")},
                                  {QStringLiteral("master_credito_reembolso"), 1},
                                  {QStringLiteral("antecipacao_juro"), V("2")}});
    const int numero = abreSessao(c);
    const QVariant n = numero;
    // Puts the session's number into the movement. The simple totals are given the 10th alone and
    // must still count the movements of the 11th, while the sales of the 11th, to which no session
    // number is given here, stay out of them.
    const auto mov = [&](const QDate& d, const char* op, QVariantMap col) {
        col.insert(QStringLiteral("numero"), n);
        return InsereMovimentoCaixa(c, kEstacao, d, QString::fromLatin1(op), col);
    };
    // Supplies, a withdrawal, two receipts (one by Visa debit), a refund, an advance.
    mov(dia(10), "U", m({{"dinheiro", "50.00"}, {"cheque_bom", "5.00"}, {"total", "55.00"}}));
    mov(dia(11), "U", m({{"ticket", "4.00"}, {"outros", "1.00"}, {"total", "5.00"}}));
    // The total is 30 + 6 + 2 = 38. Its interest of 0.50 goes into juros, and its discount of 1.00
    // into the amount TotalizarCaixa() returns but not into that of TotalizarCaixaSimples().
    mov(dia(11), "G",
        m({{"dinheiro", "30.00"},
           {"cheque_pre", "6.00"},
           {"cartao", "2.00"},
           {"total", "38.00"},
           {"juros", "0.50"},
           {"desconto", "1.00"}}));
    // The change is already taken off the total: 80 + 100 − 5 = 175. The card part, Visa debit of
    // the 10th, is credited on the 11th as 98.00.
    mov(dia(10), "R",
        m({{"dinheiro", "80.00"},
           {"cartao", "100.00"},
           {"troco", "5.00"},
           {"total", "175.00"},
           {"desconto", "2.50"},
           {"juros", "1.20"},
           {"credito_compra", "7.00"},
           {"credito_compra_gerado", "3.00"},
           {"tipo_cartao", "D"},
           {"bandeira", "V"}}));
    mov(dia(11), "R", m({{"cheque_pre", "40.00"}, {"outros", "6.00"}, {"total", "46.00"}}));
    // Refund and advance enter the full totals alone: TotalizarCaixaSimples() leaves
    // total_devolucao and adiantamento at 0 and the cash unchanged by the 12 and the 20.
    mov(dia(11), "D", m({{"dinheiro", "12.00"}, {"total", "12.00"}}));
    mov(dia(11), "A", m({{"dinheiro", "20.00"}, {"cartao", "15.00"}, {"total", "35.00"}}));
    // Never counted: a reversed withdrawal, another station's supply.
    mov(dia(11), "G",
        Junta(m({{"dinheiro", "1000.00"}, {"total", "1000.00"}}), {{QStringLiteral("estornado"), kS}}));
    InsereMovimentoCaixa(
        c, kOutra, dia(11), QStringLiteral("U"),
        Junta(m({{"dinheiro", "500.00"}, {"total", "500.00"}}), {{QStringLiteral("numero"), n}}));
    // Another station's withdrawal of card money and cheques: not subtracted from this one's due.
    InsereMovimentoCaixa(c, kOutra, dia(11), QStringLiteral("G"),
                         m({{"cartao", "9.00"}, {"cheque_pre", "9.00"}, {"total", "18.00"}}));
    // Of this session but shift 2: only the simple totals take it (and the card takings, by type).
    mov(dia(11), "R",
        Junta(m({{"cartao", "11.00"}, {"total", "11.00"}, {"tipo_cartao", "D"}, {"bandeira", "V"}}),
              {{QStringLiteral("turno"), 2}}));
    // An earlier day's supply of an earlier session.
    InsereMovimentoCaixa(c, kEstacao, dia(9), QStringLiteral("U"),
                         m({{"dinheiro", "70.00"}, {"total", "70.00"}}));

    // Cash sales of the two days, shift 1: one by Mastercard credit with store credit and the
    // pharmacy programme, one in cheques, tickets and others, an anticipated installment sale and
    // an anticipated single payment.
    const qint64 s1 = InsereVendaCaixa(c, kEstacao, dia(10),
                                       m({{"dinheiro", "200.00"},
                                          {"cartao", "100.00"},
                                          {"troco", "10.00"},
                                          {"total", "290.00"},
                                          {"juros", "0.30"},
                                          {"desconto", "4.00"},
                                          {"credito_compra_gerado", "2.00"},
                                          {"vale_compra", "8.00"},
                                          {"total_datasus", "15.00"},
                                          {"tipo_cartao", "C"},
                                          {"tipo_cartao_credito", "V"},
                                          {"bandeira", "M"}}));
    // 47 = 7 + 25 + 10 + 5. Being of the 11th, this sale counts in the full totals of both days
    // but not in the simple ones, which take the sales of the 10th alone.
    InsereVendaCaixa(c, kEstacao, dia(11),
                     m({{"cheque_bom", "7.00"},
                        {"cheque_pre", "25.00"},
                        {"ticket", "10.00"},
                        {"outros", "5.00"},
                        {"total", "47.00"}}));
    // Adds 60 to the card sales, but nothing to the card money of the 11th: the sale is marked as
    // anticipated, so its installment falling due that day, inserted further down, must not be
    // added.
    const qint64 s7 = InsereVendaCaixa(c, kEstacao, dia(10),
                                       m({{"cartao", "60.00"},
                                          {"total", "60.00"},
                                          {"tipo_cartao", "C"},
                                          {"tipo_cartao_credito", "P"},
                                          {"bandeira", "V"},
                                          {"descricao_cartao", "3"},
                                          {"antecipacao", "S"}}));
    // An anticipated single payment bears both rates, one after the other: 50.00 less 3% is 48.50,
    // and that less 2% is 47.53.
    InsereVendaCaixa(c, kEstacao, dia(10),
                     m({{"cartao", "50.00"},
                        {"total", "50.00"},
                        {"tipo_cartao", "C"},
                        {"tipo_cartao_credito", "V"},
                        {"bandeira", "M"},
                        {"antecipacao", "S"}}));
    // Credit sales: one of shift 1 on the 11th, one of shift 2 on the 10th.
    InsereVendaCaixa(c, kEstacao, dia(11), m({{"tipo", "P"}, {"total", "300.00"}}));
    InsereVendaCaixa(c, kEstacao, dia(10),
                     Junta(m({{"tipo", "P"}, {"total", "120.00"}}), {{QStringLiteral("turno"), 2}}));
    // A cash sale of shift 2 on the 10th: only the simple totals take it.
    InsereVendaCaixa(c, kEstacao, dia(10),
                     Junta(m({{"dinheiro", "9.00"}, {"total", "9.00"}}), {{QStringLiteral("turno"), 2}}));
    // Never counted: a sale not booked, another station's card sale.
    InsereVendaCaixa(c, kEstacao, dia(10),
                     m({{"lancado", "N"},
                        {"dinheiro", "400.00"},
                        {"cartao", "40.00"},
                        {"total", "440.00"},
                        {"tipo_cartao", "C"},
                        {"tipo_cartao_credito", "V"},
                        {"bandeira", "M"}}));
    InsereVendaCaixa(c, kOutra, dia(10),
                     m({{"cartao", "500.00"},
                        {"total", "500.00"},
                        {"tipo_cartao", "C"},
                        {"tipo_cartao_credito", "V"},
                        {"bandeira", "M"}}));

    // Items returned on the 11th: their store credit (one not returned, one of another station).
    for (const auto& [estacao, devolvido, credito] :
         {std::tuple{kEstacao, "S", "6.50"}, std::tuple{kEstacao, "N", "3.00"},
          std::tuple{kOutra, "S", "4.00"}})
        test::InsereLinha(c, QStringLiteral("vendas2"),
                          {{QStringLiteral("numero"), s1},
                           {QStringLiteral("estacao"), estacao},
                           {QStringLiteral("devolvido"), QString::fromLatin1(devolvido)},
                           {QStringLiteral("data_devolucao"), dia(11)},
                           {QStringLiteral("credito_compra_gerado"), V(credito)}});

    // Card installments and cheques falling due: an earlier sale's two equal installments on the
    // 10th and 11th (both count) and one on the 12th; the anticipated sale's; an earlier
    // receipt's; a reversed receipt's; another station's.
    const qint64 s8 = InsereVendaCaixa(c, kEstacao, dia(1),
                                       m({{"cartao", "90.00"},
                                          {"total", "140.00"},
                                          {"cheque_pre", "50.00"},
                                          {"tipo_cartao", "C"},
                                          {"tipo_cartao_credito", "P"},
                                          {"bandeira", "V"},
                                          {"descricao_cartao", "3"}}));
    // The two rows differ in their date alone, so adding up distinct amounts would give 30 instead
    // of 60.
    InsereVencimento(c, QStringLiteral("vendas4"), s8, dia(10), V("30.00"));
    InsereVencimento(c, QStringLiteral("vendas4"), s8, dia(11), V("30.00"));
    InsereVencimento(c, QStringLiteral("vendas4"), s8, dia(12), V("30.00"));
    InsereVencimento(c, QStringLiteral("vendas5"), s8, dia(11), V("50.00"));
    InsereVencimento(c, QStringLiteral("vendas4"), s7, dia(11), V("20.00"));
    // The receipt itself is of the 1st, outside the session; what counts is the due dates of its
    // card installment on the 11th and its cheque on the 10th, the two ends of the period.
    const qint64 r3 =
        InsereMovimentoCaixa(c, kEstacao, dia(1), QStringLiteral("R"),
                             m({{"cartao", "25.00"}, {"cheque_pre", "70.00"}, {"total", "95.00"}}));
    InsereVencimento(c, QStringLiteral("caimov4"), r3, dia(11), V("25.00"));
    InsereVencimento(c, QStringLiteral("caimov5"), r3, dia(10), V("70.00"));
    // Like the receipt above but reversed, which must also take its installment and its cheque out
    // of the money due.
    const qint64 estornado =
        InsereMovimentoCaixa(c, kEstacao, dia(1), QStringLiteral("R"),
                             Junta(m({{"cartao", "30.00"}, {"cheque_pre", "30.00"}, {"total", "60.00"}}),
                                   {{QStringLiteral("estornado"), kS}}));
    InsereVencimento(c, QStringLiteral("caimov4"), estornado, dia(11), V("30.00"));
    InsereVencimento(c, QStringLiteral("caimov5"), estornado, dia(11), V("30.00"));
    const qint64 deOutra =
        InsereVendaCaixa(c, kOutra, dia(1), m({{"cartao", "80.00"}, {"cheque_pre", "80.00"}}));
    InsereVencimento(c, QStringLiteral("vendas4"), deOutra, dia(11), V("80.00"));
    InsereVencimento(c, QStringLiteral("vendas5"), deOutra, dia(11), V("80.00"));
    return numero;
}

// The stored row against the expected closing columns (all of them, each named) and the columns
// that must keep what they held.
void confere(const QMap<QString, QString>& antes, const QMap<QString, QString>& depois,
             const QMap<QString, const char*>& esperado) {
    // The expected map must name the closing columns exactly, so a column added to
    // ColunasTotaisCaixa() fails here until the tests give it a value. QMap keeps its keys in
    // order, so the other list is sorted too. A failure returns from this function alone, and the
    // calling test goes on.
    QCOMPARE(QStringList(esperado.keys()), [] {
        QStringList l = ColunasTotaisCaixa();
        l.sort();
        return l;
    }());
    // Compared as decimals, so 50 matches a stored 50.00.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        QVERIFY2(D(it.value()) == Decimal::fromString(depois.value(it.key())),
                 qPrintable(it.key() + QStringLiteral(": ") + depois.value(it.key())));
    // fechado is left out here because the last line demands N outright: totalling must not close
    // the session.
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        if (!ColunasTotaisCaixa().contains(it.key()) && it.key() != QLatin1String("fechado"))
            QVERIFY2(depois.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(depois.value(QStringLiteral("fechado")), QStringLiteral("N"));
}

} // namespace

class TstTotaisCaixa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void completo() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const int numero = montaSessao(c);
        const auto antes = linhaCaixa(c, numero);
        // The returned sum is of the discounts of the session's movements and sales: withdrawal
        // 1.00 + receipt 2.50 + sale 4.00 = 7.50. The desconto column stays 0 all the same.
        QCOMPARE(TotalizarCaixa(c, kEstacao, 1, dia(10), dia(11)), D("7.50"));
        // Some figures need more than one row. Store credit generated is 3 of the receipt + 2 of
        // the sale + 6.50 of the returned item = 11.50. Interest is 0.50 + 1.20 + 0.30 = 2.00.
        // Debit cards come to 100 + 11, the 11 being of shift 2, though receb_cartao stays at 100.
        // fechamento adds cash 393, cheques 22, tickets 17 and others 14 to 446, without
        // post-dated cheques and cards. total_movimentacao agrees with sales 447 + receipts 221 −
        // refund 12 = 656.
        confere(antes, linhaCaixa(c, numero),
                {{"suprim_dinheiro", "50"},
                 {"suprim_cheque_bom", "5"},
                 {"suprim_cheque_pre", "0"},
                 {"suprim_cartao", "0"},
                 {"suprim_ticket", "4"},
                 {"suprim_outros", "1"},
                 {"suprim_total", "60"},
                 {"sangria_dinheiro", "30"},
                 {"sangria_cheque_bom", "0"},
                 {"sangria_cheque_pre", "6"},
                 {"sangria_cartao", "2"},
                 {"sangria_ticket", "0"},
                 {"sangria_outros", "0"},
                 {"sangria_total", "38"},
                 {"receb_dinheiro", "80"},
                 {"receb_cheque_bom", "0"},
                 {"receb_cheque_pre", "40"},
                 {"receb_cartao", "100"},
                 {"receb_ticket", "0"},
                 {"receb_outros", "6"},
                 {"receb_troco", "5"},
                 {"receb_total", "221"},
                 {"receb_credito_compra_gerado", "3"},
                 {"receb_credito_compra_utilizado", "7"},
                 {"venda_dinheiro", "200"},
                 {"venda_cheque_bom", "7"},
                 {"venda_cheque_pre", "25"},
                 {"venda_cartao", "210"},
                 {"venda_ticket", "10"},
                 {"venda_outros", "5"},
                 {"venda_troco", "10"},
                 {"venda_total", "447"},
                 {"venda_credito_compra_gerado", "6.50"},
                 {"venda_credito_compra_utilizado", "8"},
                 {"farmacia_popular", "15"},
                 {"total_devolucao", "12"},
                 {"adiantamento", "35"},
                 {"juros", "2.00"},
                 {"desconto", "0"},
                 {"credito_compra_gerado", "11.50"},
                 {"credito_compra_utilizado", "15"},
                 {"total_venda_prazo", "300"},
                 {"total_venda_prazo_vista", "747"},
                 {"total_cartao_credito", "210"},
                 {"total_cartao_debito", "111"},
                 // receipts credited today 98.00 + sales 97.00 and 47.53 + installments due 60 + 25 −
                 // the card withdrawn 2
                 {"total_cartao_cai", "325.53"},
                 // cheques due 50 + 70 − the post-dated cheques withdrawn 6
                 {"total_cheque_pre_cai", "114"},
                 // 100 + 50 − 30 + 80 − 12 + 20 + 200 − the change 15
                 {"dinheiro", "393"},
                 {"cheque_bom", "22"},
                 {"cheque_pre", "79"},
                 {"cartao", "328"},
                 {"ticket", "17"},
                 {"outros", "14"},
                 {"troco", "15"},
                 {"fechamento", "446"},
                 {"total_movimentacao", "656"}});
        // Totalling again gives the same row.
        const auto uma = linhaCaixa(c, numero);
        // A second run must replace the amounts, not add to them; the row is compared as text, so
        // the stored form must match as well.
        QCOMPARE(TotalizarCaixa(c, kEstacao, 1, dia(10), dia(11)), D("7.50"));
        QCOMPARE(linhaCaixa(c, numero), uma);
    }

    void simples() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const int numero = montaSessao(c);
        const auto antes = linhaCaixa(c, numero);
        // The simple totals take no shift. They return the receipt's discount of 2.50, without the
        // sale's 4.00 and the withdrawal's 1.00 that the full totals include.
        QCOMPARE(TotalizarCaixaSimples(c, kEstacao, dia(10)), D("2.50"));
        // The columns that the simple totals do not work out must be written as 0, not left at
        // 999.99, so the map starts with 0 for all and the computed ones replace it.
        QMap<QString, const char*> esperado;
        for (const QString& col : ColunasTotaisCaixa())
            esperado.insert(col, "0");
        // Shift 2 counts here. Receipts by card are 100 + 11 = 111, cash sales 200 + 9 = 209, and
        // credit sales are the 120 of the 10th instead of the 300 of the 11th. Cash is 100 + 50 −
        // 30 + 80 + 209 = 409, with change, refund and advance left out.
        const QMap<QString, const char*> calculadas = {{"suprim_dinheiro", "50"},
                                                       {"suprim_cheque_bom", "5"},
                                                       {"suprim_ticket", "4"},
                                                       {"suprim_outros", "1"},
                                                       {"suprim_total", "60"},
                                                       {"sangria_dinheiro", "30"},
                                                       {"sangria_cheque_pre", "6"},
                                                       {"sangria_cartao", "2"},
                                                       {"sangria_total", "38"},
                                                       {"receb_dinheiro", "80"},
                                                       {"receb_cheque_pre", "40"},
                                                       {"receb_cartao", "111"},
                                                       {"receb_outros", "6"},
                                                       {"receb_troco", "5"},
                                                       {"receb_total", "232"},
                                                       {"venda_dinheiro", "209"},
                                                       {"venda_cartao", "210"},
                                                       {"venda_troco", "10"},
                                                       {"venda_total", "409"},
                                                       {"total_venda_prazo", "120"},
                                                       {"dinheiro", "409"},
                                                       {"cheque_bom", "15"},
                                                       {"cheque_pre", "54"},
                                                       {"cartao", "324"},
                                                       {"ticket", "7"},
                                                       {"outros", "9"},
                                                       {"troco", "15"},
                                                       // 140 + 60 − 38 + 232 + 409
                                                       {"fechamento", "803"}};
        for (auto it = calculadas.cbegin(); it != calculadas.cend(); ++it) {
            QVERIFY2(esperado.contains(it.key()), qPrintable(it.key()));
            esperado[it.key()] = it.value();
        }
        confere(antes, linhaCaixa(c, numero), esperado);
    }

    // A session with nothing booked: the opening amounts, and the card money due today.
    void semMovimento() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        test::InsereParametrosCartao(c, kEstacao,
                                     {{QStringLiteral("visa_debito_juro"), V("2")},
                                      {QStringLiteral("visa_debito_dias_reembolso"), 1}});
        // The session is opened on the 11th, so the two card rows of the 10th belong to none of
        // its takings; they matter through the next-day payment alone.
        const int numero = abreSessao(c, dia(11));
        // Yesterday's card receipt and sale of an earlier session, credited today.
        InsereMovimentoCaixa(
            c, kEstacao, dia(10), QStringLiteral("R"),
            m({{"cartao", "50.00"}, {"total", "50.00"}, {"tipo_cartao", "D"}, {"bandeira", "V"}}));
        InsereVendaCaixa(
            c, kEstacao, dia(10),
            m({{"cartao", "10.00"}, {"total", "10.00"}, {"tipo_cartao", "D"}, {"bandeira", "V"}}));
        const auto antes = linhaCaixa(c, numero);
        QCOMPARE(TotalizarCaixa(c, kEstacao, 1, dia(11), dia(11)), D("0"));
        QMap<QString, const char*> esperado;
        for (const QString& col : ColunasTotaisCaixa())
            esperado.insert(col, "0");
        esperado[QStringLiteral("dinheiro")] = "100";
        esperado[QStringLiteral("cheque_bom")] = "10";
        esperado[QStringLiteral("cheque_pre")] = "20";
        esperado[QStringLiteral("cartao")] = "5";
        esperado[QStringLiteral("ticket")] = "3";
        esperado[QStringLiteral("outros")] = "2";
        // The opening total is 140, but the closing amount leaves out the post-dated cheques of 20
        // and the cards of 5: 100 + 10 + 3 + 2 = 115.
        esperado[QStringLiteral("fechamento")] = "115";
        // 50.00 and 10.00 less 2% are 49.00 and 9.80, together 58.80.
        esperado[QStringLiteral("total_cartao_cai")] = "58.80";
        confere(antes, linhaCaixa(c, numero), esperado);
    }

    // The window reaches the longest settlement of any brand: an other-brand credit of 30 days is
    // credited today although the first larger count after Mastercard's is Visa's 5.
    void janela() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        test::InsereParametrosCartao(c, kEstacao,
                                     {{QStringLiteral("master_credito_reembolso"), 2},
                                      {QStringLiteral("visa_credito_reembolso"), 5},
                                      {QStringLiteral("outro_credito_reembolso"), 30},
                                      {QStringLiteral("outro_credito_juro_avista"), V("4")},
                                      {QStringLiteral("visa_credito_juro_avista"), V("1")}});
        const QDate hoje = dia(31);
        const int numero = abreSessao(c, hoje);
        const QVariantMap outro =
            m({{"cartao", "100.00"}, {"tipo_cartao", "C"}, {"tipo_cartao_credito", "V"}, {"bandeira", "O"}});
        InsereVendaCaixa(c, kEstacao, hoje.addDays(-30), outro); // 96.00 today
        // The neighbours on both sides, 29 and 31 days back, show that the wait must match the day
        // exactly; counting either would raise the sum by 96.00.
        InsereVendaCaixa(c, kEstacao, hoje.addDays(-29), outro); // tomorrow
        InsereVendaCaixa(c, kEstacao, hoje.addDays(-31), outro); // yesterday
        // The second map of Junta() wins over the first, so this receipt is Visa, with 5 days and
        // 1%.
        InsereMovimentoCaixa(
            c, kEstacao, hoje.addDays(-5), QStringLiteral("R"),
            Junta(outro, {{QStringLiteral("bandeira"), QStringLiteral("V")}})); // 99.00 today
        TotalizarCaixa(c, kEstacao, 1, hoje, hoje);
        QCOMPARE(linhaCaixa(c, numero).value(QStringLiteral("total_cartao_cai")), QStringLiteral("195.00"));
    }

    // No open session of that date, station and shift: nothing is written and 0 is answered.
    void semCaixaAberto() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const int numero = montaSessao(c);
        // The session of station 7 is closed, while the two opened below differ from the first
        // call in shift or station; a run that ignored one of these would overwrite the 999.99 of
        // the wrong row.
        c.exec(QStringLiteral("update caixa set fechado = 'S' where numero = :pNumero"),
               {{QStringLiteral("pNumero"), numero}});
        const int outroTurno = test::insereCaixa(c, kEstacao, dia(10), 2, false);
        const int outraEstacao = test::insereCaixa(c, kOutra, dia(10), 1, false);
        sujaTotais(c, outroTurno);
        sujaTotais(c, outraEstacao);
        const auto antes = linhaCaixa(c, numero);
        const auto antesTurno = linhaCaixa(c, outroTurno);
        QCOMPARE(TotalizarCaixa(c, kEstacao, 1, dia(10), dia(11)), D("0"));
        QCOMPARE(TotalizarCaixa(c, kEstacao, 3, dia(10), dia(11)), D("0"));
        QCOMPARE(TotalizarCaixaSimples(c, kEstacao, dia(11)), D("0"));
        QCOMPARE(linhaCaixa(c, numero), antes);
        QCOMPARE(linhaCaixa(c, outroTurno), antesTurno);
        // The other station's session is its own: totalled, it never sees this station's rows.
        QCOMPARE(TotalizarCaixa(c, kOutra, 1, dia(10), dia(11)), D("0"));
        // The supply of 500 carries the number of station 7's session and still counts here, so
        // the full totals do not pick movements by that number.
        const auto outra = linhaCaixa(c, outraEstacao);
        QCOMPARE(outra.value(QStringLiteral("suprim_dinheiro")), QStringLiteral("500.00"));
        QCOMPARE(outra.value(QStringLiteral("venda_cartao")), QStringLiteral("500.00"));
        QCOMPARE(outra.value(QStringLiteral("total_cartao_credito")), QStringLiteral("500.00"));
        // Cards and cheques falling due on the 11th are 80 each, less the 9 withdrawn of each. The
        // card sale of 500 adds nothing to this day's card money.
        QCOMPARE(outra.value(QStringLiteral("total_cartao_cai")), QStringLiteral("71.00"));
        QCOMPARE(outra.value(QStringLiteral("total_cheque_pre_cai")), QStringLiteral("71.00"));
    }

    // Closed by the closing on another connection while being totalled: the totals see the
    // closing's commit, start again and find no open row, so the closed row keeps what it held.
    void fechadoDuranteOTotal() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const int numero = montaSessao(c);
        // Asked before the thread starts, as c then belongs to the thread until it is joined; the
        // polling uses olhar for the same reason.
        const qint64 pid = test::backendPid(c);
        const auto outra = tdb.connect();
        const auto olhar = tdb.connect();
        // The transaction stays open with the row updated, so PostgreSQL holds the row lock and
        // the totals' own update must wait for the commit below.
        auto fechamento = std::make_unique<db::Transaction>(*outra, db::Isolation::ReadCommitted);
        outra->exec(QStringLiteral("update caixa set fechado = 'S' where numero = :pNumero"),
                    {{QStringLiteral("pNumero"), numero}});
        // Starts at -1, so the 0 expected later must have come from the thread.
        Decimal desconto = D("-1");
        std::thread totaliza([&] { desconto = TotalizarCaixa(c, kEstacao, 1, dia(10), dia(11)); });
        // Wait until the totals' update waits for the closing's row.
        bool esperando = false;
        for (int i = 0; i < 500 && !esperando; ++i) {
            // A backend waiting for a lock is listed with wait_event_type Lock. Committing before
            // that could close the session too early and test the plain case of no open session;
            // the loop gives up after 500 tries, about 5 seconds of pauses.
            esperando =
                olhar
                    ->exec(QStringLiteral("select count(*) from pg_stat_activity where pid = :pPid and "
                                          "wait_event_type = 'Lock'"),
                           {{QStringLiteral("pPid"), pid}})
                    .integer(0, 0)
                    .value_or(0) == 1;
            if (!esperando)
                QThread::msleep(10);
        }
        // Commit and join come before the checks: QVERIFY returns on failure, and destroying a
        // std::thread that is still joinable ends the program.
        fechamento->commit();
        totaliza.join();
        QVERIFY(esperando);
        QCOMPARE(desconto, D("0"));
        const auto depois = linhaCaixa(*olhar, numero);
        QCOMPARE(depois.value(QStringLiteral("fechado")), QStringLiteral("S"));
        for (const QString& col : ColunasTotaisCaixa())
            QVERIFY2(depois.value(col) == QLatin1String("999.99"), qPrintable(col));
    }

    // A session date after today is today's session.
    void dataFutura() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const int numero = abreSessao(c, dia(11));
        InsereVendaCaixa(c, kEstacao, dia(11),
                         m({{"dinheiro", "5.00"}, {"total", "5.00"}, {"desconto", "0.25"}}));
        // The session date passed is the 14th and today is the 11th; the session of the 11th is
        // found and its sale's discount comes back.
        QCOMPARE(TotalizarCaixa(c, kEstacao, 1, dia(14), dia(11)), D("0.25"));
        QCOMPARE(linhaCaixa(c, numero).value(QStringLiteral("venda_total")), QStringLiteral("5.00"));
    }
};

QTEST_MAIN(TstTotaisCaixa)
#include "tst_totaiscaixa.moc"
