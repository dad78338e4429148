/*
 * Reads the partner lists, whole tables that differ only in their ordering, and the averages by
 * salesperson, which are worked out entirely in SQL.
 */
#include "parties/ConsultasListasParceiros.h"

namespace tulvar::parties {

namespace {
// The leading blank keeps the clause apart from the table name it is appended to.
QString ordem(bool porNome) {
    return porNome ? QStringLiteral(" ORDER BY nome") : QStringLiteral(" ORDER BY codigo");
}
} // namespace

db::Result ConsultaTransportadoras(db::Connection& c, bool porNome) {
    return c.exec(QStringLiteral("SELECT codigo, nome FROM transportadoras") + ordem(porNome));
}

db::Result ConsultaFornecedores(db::Connection& c, bool porNome) {
    return c.exec(QStringLiteral("select * from fornecedores") + ordem(porNome));
}

db::Result ConsultaServicos(db::Connection& c, bool porNome) {
    return c.exec(QStringLiteral("SELECT * FROM servicos") + ordem(porNome));
}

// Sales, quantities and costs are totalled in separate subqueries, because counting after the join
// to the items would count a sale once per item. 5 sales with 10 pieces give an `mpv` of 2. A sale
// without items still counts in `vendas`, but a salesperson with no items at all falls out of the
// inner joins. Each group has at least one sale, so the divisor is not zero.
db::Result ConsultaMediaVendedores(db::Connection& c, const Periodo& p) {
    return c.exec(
        QStringLiteral(
            "SELECT v.id, v.vendedor, v.vendas, q.qtd AS \"QTD\", q.qtd / v.vendas AS mpv, "
            "c.custo / v.vendas AS custo_medio FROM "
            "(SELECT codigo_vendedor AS id, MAX(nome_vendedor) AS vendedor, COUNT(*) AS vendas FROM vendas1 "
            "WHERE emissao BETWEEN :De AND :Ate GROUP BY codigo_vendedor) v "
            "INNER JOIN (SELECT v1.codigo_vendedor AS id, SUM(v2.qtd) AS qtd FROM vendas1 v1 "
            "INNER JOIN vendas2 v2 ON v2.numero = v1.numero WHERE v1.emissao BETWEEN :De AND :Ate "
            "GROUP BY v1.codigo_vendedor) q ON q.id = v.id "
            "INNER JOIN (SELECT v1.codigo_vendedor AS id, SUM(v2.custo_un) AS custo FROM vendas1 v1 "
            "INNER JOIN vendas2 v2 ON v2.numero = v1.numero WHERE v1.emissao BETWEEN :De AND :Ate "
            "GROUP BY v1.codigo_vendedor) c ON c.id = v.id ORDER BY v.id"),
        {{QStringLiteral("De"), p.de}, {QStringLiteral("Ate"), p.ate}});
}

} // namespace tulvar::parties
