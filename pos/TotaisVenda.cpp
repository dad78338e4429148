/*
 * Adds up the sale from the station's work tables and stores the result in its header.
 * CalculaTotaisVenda only reads; TotalizaVenda calls it and writes, so it has to run again after a
 * line changes.
 */
#include "pos/TotaisVenda.h"

namespace tulvar::pos {

TTotaisVenda CalculaTotaisVenda(db::Connection& c, const TTabelasVenda& tabelas, int numeroMesa) {
    TTotaisVenda t;
    const auto p =
        c.exec(QStringLiteral("SELECT SUM(COALESCE(valor_total, 0)) - SUM(COALESCE(valor_datasus, 0)) "
                              "AS total, SUM(COALESCE(valor_datasus, 0)) AS total_datasus FROM ") +
               tabelas.sql(TabelaVenda::Vendas2));
    // SUM over no rows is null, which becomes 0 here. Lines of 100.00 and 50.00 with 20.00 of
    // `valor_datasus` give 130.00 and 20.00.
    t.produtos = p.decimalOr(0, QStringLiteral("total"));
    t.datasus = p.decimalOr(0, QStringLiteral("total_datasus"));
    const auto s = c.exec(QStringLiteral("SELECT SUM(COALESCE(valor_total, 0)) AS total FROM ") +
                          tabelas.sql(TabelaVenda::Vendas6));
    t.servicos = s.decimalOr(0, QStringLiteral("total"));
    t.sub_total = t.produtos + t.servicos;
    t.total = t.sub_total;
    if (numeroMesa >= 1) {
        const auto h = c.exec(QStringLiteral("SELECT comissao, juros, desconto FROM ") +
                              tabelas.sql(TabelaVenda::Vendas1) + QStringLiteral(" LIMIT 1"));
        if (h.rows() > 0) {
            const Decimal comissao = h.decimalOr(0, QStringLiteral("comissao"));
            const Decimal juros = h.decimalOr(0, QStringLiteral("juros"));
            const Decimal desconto = h.decimalOr(0, QStringLiteral("desconto"));
            // The commission is a percentage: 200 at 10, with interest 5 and discount 15, gives 20
            // + 200 + 5 - 15 = 210.
            t.total = (t.sub_total * comissao).divided(Decimal::fromInt(100), 6, Rounding::HalfEven) +
                      t.sub_total + juros - desconto;
        }
    }
    return t;
}

TTotaisVenda TotalizaVenda(db::Connection& c, const TTabelasVenda& tabelas, int tipoNegocio, int numeroMesa) {
    const TTotaisVenda t = CalculaTotaisVenda(c, tabelas, numeroMesa);
    db::Params params = {{QStringLiteral("pSub"), QVariant::fromValue(t.sub_total)},
                         {QStringLiteral("pTot"), QVariant::fromValue(t.total)}};
    // There is no WHERE, so each header row is set; with none, nothing is stored but the totals
    // are still returned.
    QString sql = QStringLiteral("UPDATE ") + tabelas.sql(TabelaVenda::Vendas1) +
                  QStringLiteral(" SET sub_total = :pSub, total = :pTot");
    if (tipoNegocio == kTipoFarmacia) {
        sql += QStringLiteral(", subtotal_datasus = :pSus, total_datasus = :pSus");
        params.append({QStringLiteral("pSus"), QVariant::fromValue(t.datasus)});
    }
    c.exec(sql, params);
    return t;
}

} // namespace tulvar::pos
