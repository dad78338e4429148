/*
 * Works out the average cost of a product once an entry's quantity joins its stock, then adjusts
 * one side of the price: "1" keeps the cash price and finds the margin, "2" keeps the margin and
 * finds the cash and term prices. Any other setting gives the cost alone.
 */
#include "stock/LancamentoEntrada.h"

namespace tulvar::estoque {

TCustoMedio CustoMedio(const Decimal& estoque, const Decimal& custo, const Decimal& qtd,
                       const Decimal& custo_un, const Decimal& ml, const Decimal& preco_vista,
                       const Decimal& juros_prazo, const QString& ajustarMargemValor) {
    TCustoMedio m;
    // 10 in stock at 5 plus 10 bought at 7 give (50 + 70) / 20 = 6. When stock and entry add up to
    // 0 or less there is nothing to average over, and the entry's unit cost is taken.
    const Decimal depois = estoque + qtd;
    m.custo = depois.sign() > 0 ? (estoque * custo + qtd * custo_un).divided(depois, 4, Rounding::HalfEven)
                                : custo_un.rounded(4, Rounding::HalfEven);
    const Decimal cem = Decimal::fromInt(100);
    if (ajustarMargemValor == u"1") {
        // A price of 15 over a cost of 10 gives 1500 / 10 - 100 = 50. A cost of 0 cannot be
        // divided by, so `ml` keeps its initial value.
        if (!m.custo.isZero())
            m.ml = ((preco_vista * cem).divided(m.custo, 8, Rounding::HalfEven) - cem)
                       .rounded(2, Rounding::HalfEven);
    } else if (ajustarMargemValor == u"2") {
        const Decimal vista =
            (m.custo + (m.custo * ml).divided(cem, 8, Rounding::HalfEven)).rounded(2, Rounding::HalfEven);
        // The term price builds on the cash price already rounded to 2 decimals, the one that is
        // stored, and not on the raw result.
        m.preco_vista = vista;
        m.preco_prazo = (vista + (vista * juros_prazo).divided(cem, 8, Rounding::HalfEven))
                            .rounded(2, Rounding::HalfEven);
    }
    return m;
}

} // namespace tulvar::estoque
