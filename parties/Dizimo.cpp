/*
 * Builds the tithe figures in one pass over the database and one over the rows. Two inserts fill a
 * temporary table, first the sales issued in the period and then the installments received in it,
 * and a serial column remembers that order. The rows are read back, the table is dropped, and the
 * total is summed in decimal arithmetic.
 */
#include "parties/Dizimo.h"

namespace tulvar::parties {

Dizimo CalculaDizimo(db::Connection& c, const Periodo& periodo, const Decimal& percentual) {
    const db::Params p{{QStringLiteral("De"), periodo.de}, {QStringLiteral("Ate"), periodo.ate}};
    // A run that failed halfway leaves its table in the session, and the CREATE below would then
    // fail. The pg_temp prefix keeps the drop away from a permanent table of the same name.
    c.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.relatorio_dizimo"));
    c.exec(
        QStringLiteral("CREATE TEMPORARY TABLE relatorio_dizimo(ordem serial, numero integer, emissao date, "
                       "total numeric(10,2), custo numeric(10,2), lucro numeric(10,2))"));
    c.exec(QStringLiteral("INSERT INTO pg_temp.relatorio_dizimo (numero, emissao, total, custo, lucro) "
                          "SELECT v1.numero, v1.emissao, v1.total, SUM(v2.custo_un * v2.qtd) AS custo, "
                          "v1.total - (SUM(v2.custo_un * v2.qtd)) AS lucro FROM vendas1 v1 "
                          "INNER JOIN vendas2 v2 ON (v1.numero = v2.numero) WHERE v1.tipo = 'V' AND "
                          "v1.emissao BETWEEN :De AND :Ate AND v1.lancado = 'S' "
                          "GROUP BY v1.numero, v1.emissao, v1.total, v1.desconto ORDER BY v1.numero"),
           p);
    // Each receipt carries the sale's cost in proportion to its value: a sale of 200 with cost 120
    // and a receipt of 50 gives 25 percent, so cost 30 and profit 20. Grouping by cx2.pk keeps two
    // equal receipts of one sale as two rows.
    c.exec(QStringLiteral(
               "INSERT INTO pg_temp.relatorio_dizimo (numero, emissao, total, custo, lucro) "
               "SELECT cx2.documento, cx2.data, cx2.valor, "
               "((((100 * cx2.valor) / v1.total) * (SUM(v2.custo_un * v2.qtd))) / 100) AS custo, "
               "cx2.valor - ((((100 * cx2.valor) / v1.total) * (SUM(v2.custo_un * v2.qtd))) / 100) AS lucro "
               "FROM caimov2 cx2 INNER JOIN vendas1 v1 ON (cx2.documento = v1.numero) "
               "INNER JOIN vendas2 v2 ON (cx2.documento = v2.numero) WHERE cx2.data BETWEEN :De AND :Ate AND "
               "cx2.operacao = 'R' AND v1.total <> 0 "
               "GROUP BY cx2.pk, cx2.documento, cx2.data, cx2.valor, v1.total, cx2.lanc_receber "
               "ORDER BY cx2.documento, cx2.pk"),
           p);
    Dizimo d;
    d.linhas = c.exec(QStringLiteral(
        "SELECT numero, emissao, total, custo, lucro FROM pg_temp.relatorio_dizimo ORDER BY ordem"));
    c.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.relatorio_dizimo"));
    const Decimal cem = Decimal::fromInt(100);
    for (int i = 0; i < d.linhas.rows(); ++i) {
        // A null profit counts as 0.
        const Decimal lucro = d.linhas.decimal(i, QStringLiteral("lucro")).value_or(Decimal());
        // Rounding happens after every row, not once at the end, and changes the result: at 10
        // percent, two profits of 12.25 give 1.22 and then 2.44, where a single final rounding
        // would give 2.45.
        d.total = (d.total + (percentual * lucro).divided(cem, 8, Rounding::HalfEven))
                      .rounded(2, Rounding::HalfEven);
    }
    return d;
}

} // namespace tulvar::parties
