#pragma once

#include "platform/core/Decimal.h"

#include <QString>

#include <optional>

// The computations of an entry item's price and tax cells, exact, each with the rounding its
// cell names: a value rounded to 2 decimals goes half to even, a value cut to 3 goes toward zero.

namespace tulvar::estoque {

// The five linked price values of an item.
struct TPrecosItem {
    Decimal custo_un, ml, preco_vista, juros_prazo, preco_prazo;
};
// A cash price typed: the margin and the credit price from it (rounded to 2 decimals with
// `casas_decimais` 2, cut to 3 otherwise); with a zero cost both stay.
void PrecoVistaDigitado(TPrecosItem& i, const Decimal& vista, int casas_decimais);
// A credit surcharge typed: the credit price with the whole-percent surcharge (the cash price
// itself when the surcharge rounds to zero); the surcharge kept as typed.
void JurosDigitados(TPrecosItem& i, const Decimal& juros);
// A credit price typed: the surcharge from it; a zero cash price keeps it.
void PrecoPrazoDigitado(TPrecosItem& i, const Decimal& prazo, int casas_decimais);
// A margin typed: both prices from the cost.
void MargemDigitada(TPrecosItem& i, const Decimal& ml);
// The base of the tax pairs: cost as typed × quantity, held to 4 decimals.
Decimal BaseImpostos(const Decimal& custo_sem_imposto, const Decimal& qtd);
// A pair's value from its percentage, and the percentage from its value (nothing over a zero base).
Decimal ValorPorPercentual(const Decimal& base, const Decimal& percentual);
std::optional<Decimal> PercentualPorValor(const Decimal& base, const Decimal& valor);

// The six tax and expense pairs: percentage column -> value column, and back.
QString ParDoImposto(const QString& coluna);
bool PercentualDeImposto(const QString& coluna);

} // namespace tulvar::estoque
