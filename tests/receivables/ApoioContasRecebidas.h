/*
 * Fills the cash movement tables so that a received-installments query meets payments it must
 * count, skip or mark as partial. insereContasRecebidas is the entry point: it clears the tables,
 * writes sellers, customers and installments, then uses the two insert helpers to add movements
 * and the lines that tie a movement to an installment. Lines need both generated keys, hence that
 * order. A test then runs its query over marcoRecebidas and compares nomesRecebidas with the names
 * it expects.
 */
#pragma once

// The received installments' fixture, March 2026: four customers (two of them named "ANA LIMA"),
// two salespeople, eight installments and the movements that paid them: full settlements, two
// partial payments, a reversed movement, a payment of negative amount, and payments outside the
// month. A row of the run reads as its document, letter and mark ("500/B*").

#include "platform/core/Decimal.h"
#include "receivables/ContasRecebidas.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QMap>
#include <QStringList>

namespace tulvar::test {

// The payments of R6 miss this period by one day at each end: 28 February and 1 April.
inline parties::Periodo marcoRecebidas() {
    return {QDate(2026, 3, 1), QDate(2026, 3, 31)};
}

// The rows of a result as "documento/abc" plus the partial mark.
inline QStringList nomesRecebidas(const db::Result& r) {
    // The mark is trimmed, so a blank one adds nothing: "500", "B" and "*" give "500/B*", while
    // "500", "A" and a space give "500/A". The result's order is kept.
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, QStringLiteral("documento")) + u'/' + r.text(i, QStringLiteral("abc")) +
                 r.text(i, QStringLiteral("parcial")).trimmed();
    return l;
}

// A live (or reversed) movement of a salesperson; its `lancamento`.
inline qint64 insereMovimentoRecebido(db::Connection& c, int vendedor, const QDate& data,
                                      bool estornado = false) {
    // The last argument names the generated column whose value comes back; the payment lines need
    // it to point at this movement.
    return InsereLinha(c, QStringLiteral("caimov1"),
                       {{QStringLiteral("estacao"), 1},
                        {QStringLiteral("data"), data},
                        {QStringLiteral("operacao"), QStringLiteral("R")},
                        {QStringLiteral("codigo_vendedor"), vendedor},
                        {QStringLiteral("estornado"), estornado ? QStringLiteral("S") : QStringLiteral("N")}},
                       QStringLiteral("lancamento"));
}

// The movement's line of an installment.
inline void insereLinhaRecebida(db::Connection& c, qint64 movimento, qint64 parcela, const QString& abc,
                                const char* valor, const char* devido, const QDate& data) {
    // `valor` is what was paid and `tmp_valor` what was owed at that moment; paying 20.00 of 52.00
    // is a partial payment. A partial line carries "*" as its letter, a settling one the
    // installment's own. The line has its own date, which may differ from its movement's.
    InsereLinha(c, QStringLiteral("caimov2"),
                {{QStringLiteral("lancamento"), movimento},
                 {QStringLiteral("lanc_receber"), parcela},
                 {QStringLiteral("operacao"), QStringLiteral("R")},
                 {QStringLiteral("abc"), abc},
                 {QStringLiteral("valor"), dec(valor)},
                 {QStringLiteral("tmp_valor"), dec(devido)},
                 {QStringLiteral("data"), data}});
}

inline void insereContasRecebidas(db::Connection& c) {
    limpaTabelasClientes(c);
    // Lines go before the movements they point at.
    c.execBatch(QStringLiteral("DELETE FROM caimov2; DELETE FROM caimov1;"));
    insereVendedor(c, 1, QStringLiteral("CARLOS"));
    insereVendedor(c, 2, QStringLiteral("DORA"));
    // Customers 1 and 4 share a name, so a report that groups by name instead of code would merge
    // R8 with R1 and R2. The position is the customer's code minus one.
    const char* nomes[] = {"ANA LIMA", "BRUNO COSTA", "ALINE DIAS", "ANA LIMA"};
    for (int i = 0; i < 4; ++i)
        insereCliente(c, i + 1, QString::fromUtf8(nomes[i]));
    // An empty receipt date means the installment is still open, as with R7.
    const struct {
        const char* nome;
        int cliente, documento;
        const char* abc;
        const char* valor;
        QDate recebimento;
    } parcelas[] = {
        {"R1", 1, 500, "A", "100.00", {2026, 3, 10}},
        {"R2", 1, 500, "B", "50.00", {2026, 3, 20}},
        {"R3", 2, 501, "A", "200.00", {2026, 3, 12}},
        {"R4", 3, 900, "1", "80.00", {2026, 3, 15}},
        {"R5", 3, 901, "1", "70.00", {2026, 3, 15}},
        {"R6", 2, 502, "A", "30.00", {2026, 4, 1}},
        {"R7", 1, 503, "A", "60.00", {}},
        {"R8", 4, 600, "A", "40.00", {2026, 3, 11}},
    };
    QMap<QString, qint64> r;
    // The received flag and the receipt date both come from the same field, so they cannot
    // disagree: a valid date gives "S" and that date, an empty one "N" and null.
    for (const auto& k : parcelas)
        r.insert(QString::fromUtf8(k.nome),
                 insereParcela(c, k.cliente, dec(k.valor), QDate(2026, 3, 1),
                               {{QStringLiteral("nome_cliente"), QString::fromUtf8(nomes[k.cliente - 1])},
                                {QStringLiteral("emissao"), QDate(2026, 2, 1)},
                                {QStringLiteral("documento"), k.documento},
                                {QStringLiteral("abc"), QString::fromUtf8(k.abc)},
                                {QStringLiteral("recebido"),
                                 k.recebimento.isValid() ? QStringLiteral("S") : QStringLiteral("N")},
                                {QStringLiteral("data_recebimento"),
                                 k.recebimento.isValid() ? QVariant(k.recebimento) : QVariant()}}));
    // m3 and m4 have the same salesperson and day and differ in the reversed flag; m2 and m7
    // likewise agree in both, yet are separate movements. Lines dated in March on live movements
    // sum to 347.00, the negative one included.
    const qint64 m1 = insereMovimentoRecebido(c, 1, {2026, 3, 10}),
                 m2 = insereMovimentoRecebido(c, 2, {2026, 3, 12}),
                 m3 = insereMovimentoRecebido(c, 1, {2026, 3, 15}, true),
                 m4 = insereMovimentoRecebido(c, 1, {2026, 3, 15}),
                 m5 = insereMovimentoRecebido(c, 1, {2026, 3, 5}),
                 m6 = insereMovimentoRecebido(c, 2, {2026, 3, 20}),
                 m7 = insereMovimentoRecebido(c, 2, {2026, 3, 12}),
                 m8 = insereMovimentoRecebido(c, 1, {2026, 3, 11});
    insereLinhaRecebida(c, m1, r[QStringLiteral("R1")], QStringLiteral("A"), "100.00", "100.00",
                        {2026, 3, 10});
    insereLinhaRecebida(c, m8, r[QStringLiteral("R8")], QStringLiteral("A"), "40.00", "40.00", {2026, 3, 11});
    // 210.00 is paid on an installment of 200.00; the amount owed is also 210.00, so nothing
    // remains.
    insereLinhaRecebida(c, m2, r[QStringLiteral("R3")], QStringLiteral("A"), "210.00", "210.00",
                        {2026, 3, 12});
    // Reversed: nothing of it counts.
    insereLinhaRecebida(c, m3, r[QStringLiteral("R4")], QStringLiteral("1"), "80.00", "80.00", {2026, 3, 15});
    // A payment of negative amount.
    insereLinhaRecebida(c, m4, r[QStringLiteral("R5")], QStringLiteral("1"), "-70.00", "70.00",
                        {2026, 3, 15});
    // Paid in part, then settled in the same month.
    insereLinhaRecebida(c, m5, r[QStringLiteral("R2")], QStringLiteral("*"), "20.00", "52.00", {2026, 3, 5});
    // The rest of the 52.00 owed after the 20.00 above. R2 therefore has two March lines, "*" and
    // "B", from different salespeople.
    insereLinhaRecebida(c, m6, r[QStringLiteral("R2")], QStringLiteral("B"), "32.00", "32.00", {2026, 3, 20});
    // 15.00 of 60.00 is paid and R7 stays open.
    insereLinhaRecebida(c, m7, r[QStringLiteral("R7")], QStringLiteral("*"), "15.00", "60.00", {2026, 3, 12});
    // Paid in part in February and settled in April.
    insereLinhaRecebida(c, m2, r[QStringLiteral("R6")], QStringLiteral("*"), "10.00", "30.00", {2026, 2, 28});
    // Both lines of R6 hang on m2, whose own date is 12 March. Selecting by the movement's date
    // instead of the line's would wrongly bring them into the month.
    insereLinhaRecebida(c, m2, r[QStringLiteral("R6")], QStringLiteral("A"), "20.00", "20.00", {2026, 4, 1});
}

} // namespace tulvar::test
