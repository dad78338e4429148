#pragma once

// The linked price editors of the bulk product change: cost, margin, cash price, interest and
// credit price recomputing one another with the product register's price rules, but without the
// settings and the Salvar state that guard them there, and without a suggested price.

#include "catalogue/PrecosProduto.h"
#include "platform/core/Decimal.h"

namespace alteracao_lote {

using tulvar::precos::RT;

struct Precos {
    tulvar::Decimal custo, ml, preco_vista, juros, preco_prazo;
};

// Cash = RT(cost + cost x margin / 100), then credit = RT(cash + cash x interest / 100); only
// while the cost is above 0 (leaving the cost or the margin).
void SaiCustoOuMargem(Precos& p);
// Credit-price rule A of the product register.
void RegraA(Precos& p);
// Leaving the cash price: rule A, then margin = RT(cash x 100 / cost - 100), while the cost is
// above 0.
void SaiPrecoVista(Precos& p);
// The interest's value changed: margin from cash and cost (0 when the cash price is zero or the
// margin cannot be computed), then credit = RT(cash + cash x interest / 100), the interest as typed.
void MudaJuros(Precos& p);
// The credit price left or changed: interest = RT(credit x 100 / cash - 100), 0 when the
// credit is zero or the division fails.
void MudaPrecoPrazo(Precos& p);

} // namespace alteracao_lote
