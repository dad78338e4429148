#pragma once

// The linked price editors of the bulk product change: cost, margin, cash price, interest and
// credit price recomputing one another. Kept apart from the product register's own price rules
// (which guard them with settings and the Salvar state) until both can share one set.

#include "platform/core/Decimal.h"

#include <optional>

namespace alteracao_lote {

// RT: rounded to two decimals, an exact half going to the even cent.
tulvar::Decimal RT(const tulvar::Decimal& x);

struct Precos {
    tulvar::Decimal custo, ml, preco_vista, juros, preco_prazo;
};

// Cash = RT(cost + cost x margin / 100), then credit = RT(cash + cash x interest / 100); only
// while the cost is above 0 (leaving the cost or the margin).
void SaiCustoOuMargem(Precos& p);
// Credit-price rule A: with a non-zero cash price, credit = RT(cash + cash x W / 100), W the
// interest rounded to a whole number (half to even), or RT(cash) for a zero interest; with a
// zero cash price both credit and interest become 0.
void RegraA(Precos& p);
// Leaving the cash price: rule A, then margin = RT(cash x 100 / cost - 100), while the cost is
// above 0.
void SaiPrecoVista(Precos& p);
// The interest's value changed: margin from cash and cost (0 when it cannot be computed), then
// credit = RT(cash + cash x interest / 100) with the interest as typed.
void MudaJuros(Precos& p);
// The credit price left or changed: interest = RT(credit x 100 / cash - 100), 0 when the
// credit is zero or the division fails.
void MudaPrecoPrazo(Precos& p);

} // namespace alteracao_lote
