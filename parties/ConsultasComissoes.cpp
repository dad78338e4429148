/*
 * Reads the stored commissions at two levels, a summary by salesperson and the sales of one of
 * them, and looks up the name behind a code. Both sale queries take their dates from one helper,
 * so their SQL has to use its names :pDe and :pAte; both days belong to the period.
 */
#include "parties/ConsultasComissoes.h"

namespace tulvar::parties {

namespace {
db::Params periodo(const Periodo& p) {
    return {{QStringLiteral("pDe"), p.de}, {QStringLiteral("pAte"), p.ate}};
}
} // namespace

db::Result ConsultaComissoesResumo(db::Connection& c, const Periodo& p) {
    db::Params params = periodo(p);
    params.append({QStringLiteral("pS"), QStringLiteral("S")});
    // The period and booking tests belong to the join condition. In a WHERE they would drop the
    // salespeople without sales, whose joined columns are null. COUNT takes a column of vendas1
    // for the same reason: it gives 0 for such a row, where COUNT(*) would give 1.
    return c.exec(QStringLiteral(
                      "SELECT (vendedores.codigo) AS codigo_vendedor, (vendedores.nome) AS nome_vendedor, "
                      "SUM(COALESCE(total, 0)) AS total, SUM(COALESCE(valor_comissao, 0)) AS valor_comissao, "
                      "SUM(COALESCE(valor_comissao_prazo, 0)) AS valor_comissao_prazo, "
                      "COUNT(codigo_vendedor) AS atendimentos "
                      "FROM vendedores LEFT JOIN vendas1 ON vendedores.codigo = vendas1.codigo_vendedor "
                      "AND (emissao BETWEEN :pDe AND :pAte) AND (lancado = :pS) "
                      "GROUP BY vendedores.codigo, vendedores.nome ORDER BY vendedores.nome"),
                  params);
}

// With `validaEstornos` only `total` is reduced, while the commission columns stay as stored. A
// sale of 100 with a voucher of 10 and a returned item of 30 less 5 discount shows 100 - 10 - 25 =
// 65.
db::Result ConsultaComissoesVendedor(db::Connection& c, qint64 vendedor, const Periodo& p,
                                     bool validaEstornos) {
    db::Params params = periodo(p);
    params.append({QStringLiteral("pCod"), vendedor});
    // Shared middle of both statements: it follows the `total` column and stops inside the WHERE,
    // so each branch goes on with its own AND and ordering.
    const QString colunas = QStringLiteral(
        "COALESCE(v.valor_comissao, 0) AS valor_comissao, "
        "COALESCE(v.valor_comissao_prazo, 0) AS valor_comissao_prazo, v.codigo_cliente, v.nome_cliente, "
        "COALESCE(v.valor_comissao_prazo, 0) + COALESCE(v.valor_comissao, 0) AS total_comissoes "
        "FROM vendas1 v WHERE (v.codigo_vendedor = :pCod) AND (v.emissao BETWEEN :pDe AND :pAte) ");
    if (!validaEstornos) {
        // Bound in this branch alone, because the other statement has no :pS.
        params.append({QStringLiteral("pS"), QStringLiteral("S")});
        return c.exec(QStringLiteral("SELECT v.numero, v.np, v.documento, v.emissao, v.tipo, "
                                     "COALESCE(v.total, 0) AS total, ") +
                          colunas +
                          QStringLiteral("AND (v.lancado = :pS) ORDER BY v.tipo, v.emissao, v.numero"),
                      params);
    }
    // A cancelled fiscal document takes its sale out whether it was booked or not.
    return c.exec(
        QStringLiteral("SELECT v.numero, v.np, v.documento, v.emissao, v.tipo, "
                       "COALESCE(v.total, 0) - COALESCE(v.vale_compra, 0) - "
                       "COALESCE((SELECT SUM(COALESCE(i.valor_total, 0) - COALESCE(i.desconto, 0)) "
                       "FROM vendas2 i WHERE i.numero = v.numero AND i.devolvido = 'S'), 0) AS total, ") +
            colunas + QStringLiteral("AND COALESCE(v.xml_cancelado, '') = '' ORDER BY v.emissao, v.numero"),
        params);
}

db::Result ConsultaVendedor(db::Connection& c, qint64 codigo) {
    return c.exec(QStringLiteral("select codigo, nome from vendedores where codigo = :nCod"),
                  {{QStringLiteral("nCod"), codigo}});
}

} // namespace tulvar::parties
