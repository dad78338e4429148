#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"

#include <functional>

// The boleto print of the payables wing, which the printing of sales reaches without depending on
// it: installed at start; until then the boleto entries of the printing say they are not available.

namespace tulvar::printing {

struct TImpressaoBoletos {
    // The titles a booking left in the component.
    std::function<void(boleto::Componente&)> ImprimirComponente;
    // The boletos of receivables (`receber` rows with their `numero_parcela`).
    std::function<void(const db::Result&)> ImprimirReceber;
};

void InstalaImpressaoBoletos(TImpressaoBoletos impressao);
const TImpressaoBoletos& ImpressaoBoletos();

} // namespace tulvar::printing
