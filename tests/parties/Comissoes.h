/*
 * Loads sales that a commission query has to count, leave out or reduce. fixtureComissoes empties
 * the tables, adds the salespeople, turns each VendaComissao into a vendas1 row through
 * insereVendaComissao, then gives sales 14 and 17 their items through insereItemVenda. An item is
 * tied to its sale by numero alone. Use it on a test database, since it first deletes every sale
 * and salesperson there.
 */
#pragma once

// The commission screens' fixture for December 2026: three salespeople (one without sales) and
// their sales: cash and credit, one unbooked, one booked but cancelled, one unbooked and
// cancelled, one outside the period, and two with a voucher and a returned item (with and
// without its discount).

#include "parties/ConsultasRelatorioClientes.h"
#include "tests/support/ConstrutoresRelatorios.h"

namespace tulvar::test {

inline const parties::Periodo kDezembro{QDate(2026, 12, 1), QDate(2026, 12, 31)};

struct VendaComissao {
    int numero, vendedor;
    QDate emissao;
    const char* tipo;
    const char* lancado;
    const char* total;
    const char* comissao;      // nullptr: empty
    const char* comissaoPrazo; // nullptr: empty
    bool cancelada = false;
    const char* vale = nullptr;
};

inline void insereVendaComissao(db::Connection& c, const VendaComissao& v) {
    // A null pointer becomes an empty QVariant, so a missing amount stays distinct from 0.00.
    const auto d = [](const char* t) { return t ? dec(t) : QVariant(); };
    // Document and customer are derived from the number: sale 10 gets document 510 and CLIENTE 2,
    // since 10 % 3 + 1 = 2. A screen that mixes up number and document therefore shows a different
    // value.
    insereLinha(c, QStringLiteral("vendas1"),
                {{QStringLiteral("numero"), v.numero},
                 {QStringLiteral("np"), QStringLiteral("C")},
                 {QStringLiteral("documento"), 500 + v.numero},
                 {QStringLiteral("emissao"), v.emissao},
                 {QStringLiteral("tipo"), QString::fromLatin1(v.tipo)},
                 {QStringLiteral("lancado"), QString::fromLatin1(v.lancado)},
                 {QStringLiteral("total"), d(v.total)},
                 {QStringLiteral("valor_comissao"), d(v.comissao)},
                 {QStringLiteral("valor_comissao_prazo"), d(v.comissaoPrazo)},
                 {QStringLiteral("vale_compra"), d(v.vale)},
                 {QStringLiteral("xml_cancelado"),
                  v.cancelada ? QVariant(QStringLiteral("<cancelado/>")) : QVariant()},
                 {QStringLiteral("codigo_cliente"), v.numero % 3 + 1},
                 {QStringLiteral("nome_cliente"), QStringLiteral("CLIENTE %1").arg(v.numero % 3 + 1)},
                 {QStringLiteral("codigo_vendedor"), v.vendedor}});
}

inline void insereItemVenda(db::Connection& c, int venda, const char* valorTotal, const char* desconto,
                            bool devolvido) {
    insereLinha(c, QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), venda},
                 {QStringLiteral("valor_total"), dec(valorTotal)},
                 {QStringLiteral("desconto"), desconto ? dec(desconto) : QVariant()},
                 {QStringLiteral("devolvido"), devolvido ? QStringLiteral("S") : QStringLiteral("N")}});
}

inline void fixtureComissoes(db::Connection& c) {
    // Items go before sales and sales before salespeople, so no row is left naming a deleted one.
    c.execBatch(QStringLiteral("DELETE FROM vendas2; DELETE FROM vendas1; DELETE FROM vendedores;"));
    insereVendedor(c, 1, QStringLiteral("ANA VENDEDORA"));
    insereVendedor(c, 2, QStringLiteral("BETO VENDEDOR"));
    insereVendedor(c, 3, QStringLiteral("CARLOS SEM VENDAS"));
    // Only 10, 11, 14 and 17 are booked, not cancelled and inside kDezembro; 15 misses the period
    // by one day. Sale 11 has its 8.00 in valor_comissao_prazo and nothing in valor_comissao.
    const QList<VendaComissao> vendas{
        {10, 1, QDate(2026, 12, 5), "V", "S", "100.00", "5.00", "0.00"},
        {11, 1, QDate(2026, 12, 6), "P", "S", "200.00", nullptr, "8.00"},
        {12, 1, QDate(2026, 12, 7), "V", "N", "50.00", "2.50", "0.00"},
        {13, 1, QDate(2026, 12, 8), "V", "S", "80.00", "4.00", "0.00", true},
        {16, 1, QDate(2026, 12, 9), "V", "N", "40.00", "2.00", "0.00", true},
        {14, 2, QDate(2026, 12, 10), "V", "S", "100.00", "5.00", "0.00", false, "10.00"},
        {17, 2, QDate(2026, 12, 11), "V", "S", "100.00", "5.00", "0.00", false, "10.00"},
        {15, 2, QDate(2026, 11, 30), "V", "S", "999.00", "50.00", "0.00"},
    };
    for (const VendaComissao& v : vendas)
        insereVendaComissao(c, v);
    insereItemVenda(c, 14, "70.00", nullptr, false);
    // The returned item is worth 30.00 - 5.00 = 25.00 after its discount; in sale 17 the discount
    // sits on the kept item, so the returned one stays at 30.00.
    insereItemVenda(c, 14, "30.00", "5.00", true);
    insereItemVenda(c, 17, "70.00", "1.00", false);
    insereItemVenda(c, 17, "30.00", nullptr, true);
}

} // namespace tulvar::test
