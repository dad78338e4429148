/*
 * Recalculates the linked values of a Precos in place after one of them changes: cost, margin,
 * cash price, term price and interest. Each function takes the changed value as given and derives
 * the others from it through tulvar::precos.
 */
#include "catalogue/PrecosAlteracaoLote.h"

using tulvar::Decimal;
namespace precos = tulvar::precos;

namespace alteracao_lote {

void SaiCustoOuMargem(Precos& p) {
    if (p.custo <= Decimal())
        return;
    p.preco_vista = precos::PrecoPorMargem(p.custo, p.ml);
    // Comes second because the term price builds on the cash price just calculated.
    p.preco_prazo = precos::PrazoPorJuros(p.preco_vista, p.juros);
}

void RegraA(Precos& p) {
    const precos::PrazoEJuros r = precos::RegraA(p.preco_vista, p.juros);
    p.preco_prazo = r.prazo;
    p.juros = r.juros;
}

void SaiPrecoVista(Precos& p) {
    if (p.custo <= Decimal())
        return;
    RegraA(p);
    // When no margin can be worked out, it becomes zero.
    p.ml = precos::MargemPorPreco(p.preco_vista, p.custo).value_or(Decimal());
}

void MudaJuros(Precos& p) {
    p.ml = precos::ContaComoZero(p.preco_vista)
               ? Decimal()
               : precos::MargemPorPreco(p.preco_vista, p.custo).value_or(Decimal());
    p.preco_prazo = precos::PrazoPorJuros(p.preco_vista, p.juros);
}

void MudaPrecoPrazo(Precos& p) {
    p.juros = precos::JurosPorPrazo(p.preco_prazo, p.preco_vista);
}

} // namespace alteracao_lote
