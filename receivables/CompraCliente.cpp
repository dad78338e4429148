/*
 * A sale is read by its number in separate queries, and its items are then priced again from
 * `produtos` to give the two totals.
 */
#include "receivables/CompraCliente.h"

namespace tulvar::receivables {

TCompraCliente LeCompraCliente(db::Connection& c, const std::optional<qint64>& numero) {
    TCompraCliente v;
    // A missing number is bound as null, and `numero = null` is true for no row, so no separate
    // branch is needed.
    const db::Params p{{QStringLiteral("nNum"), numero ? QVariant(*numero) : QVariant()}};
    v.venda = c.exec(QStringLiteral("SELECT * FROM vendas1 WHERE numero = :nNum"), p);
    v.itens = c.exec(QStringLiteral("SELECT * FROM vendas2 WHERE numero = :nNum ORDER BY pk"), p);
    v.parcelas = c.exec(QStringLiteral("SELECT * FROM vendas3 WHERE numero = :nNum ORDER BY pk"), p);
    // Today's prices of the items' products, in one reading.
    const db::Result precos = c.exec(
        QStringLiteral("SELECT i.qtd, p.preco_vista, p.preco_prazo FROM vendas2 i "
                       "JOIN produtos p ON p.codigo = i.codigo_produto WHERE i.numero = :nNum ORDER BY i.pk"),
        p);
    for (int i = 0; i < precos.rows(); ++i) {
        const Decimal qtd = precos.decimal(i, 0).value_or(Decimal());
        // Rounding comes before adding: 1.333 at 2.455 is 3.272515 and adds 3.2725.
        v.total_vista += (qtd * precos.decimal(i, 1).value_or(Decimal())).rounded(4, Rounding::HalfEven);
        v.total_prazo += (qtd * precos.decimal(i, 2).value_or(Decimal())).rounded(4, Rounding::HalfEven);
    }
    return v;
}

} // namespace tulvar::receivables
