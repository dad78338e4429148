#pragma once

#include "printing/ContextoImpressao.h"

// The optical shop's receipt of an order: 48 columns of raw text for printer code "04", a first
// copy and, after its question, a second one with the document number, the card and cheque
// installments and no customer document; a credit sale adds its promissory note after the cut.

namespace tulvar::printing {

extern const char* const kPerguntaSegundaViaOtica;

// Copy `via` (1, or 2 after "Deseja Imprimir novamente??"; any other value prints nothing) of the
// sale in `k`. Errors reach the caller once the job was ended and the default printer put back.
void ImprimeVendaOtica(const TContextoImpressao& k, int via);

} // namespace tulvar::printing
