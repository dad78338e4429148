#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/CabecalhoOrcamento.h"
#include "quotes/TabelasOrcamento.h"

// The quote's two totals and its general discount, computed by the database from the station's
// work tables into the header being typed. A product line is a row with a product; services take
// no discount and add to both totals.

namespace tulvar::quotes {

enum class ModoTotaliza {
    EspalhaDesconto = 0,   // the header's money discount spread over the product lines
    DescontoDasLinhas = 1, // the discount taken back from the lines, the percentage recomputed
    SoTotais = 2,
};

// `TotalizaOrcamentoGeral`. A discount spread while the product lines' cash gross is 0 has
// nothing to be a share of: no line takes any, and the percentage is 0.
void TotalizaOrcamentoGeral(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                            ModoTotaliza modo);

// The cash gross of the product lines (quantity × cash unit price); 0 without any.
Decimal BrutoVistaOrcamento(db::Connection& c, const TTabelasOrcamento& t);

// The money discount a percentage of the cash gross gives, to 4 decimals.
Decimal DescontoPorPercentual(const Decimal& bruto, const Decimal& percentual);

} // namespace tulvar::quotes
