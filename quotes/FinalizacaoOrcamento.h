#pragma once

#include "quotes/LancamentoOrcamento.h"

#include <functional>

class TFrmInclusaoOrcamentos;

// "[Alt + F] - Finalizar" of the quote entry screen: the checks, the average margin, the work
// header saved, the confirmation and the booking with the station's slip.

namespace tulvar::quotes {

// The slip of the quote being booked on the screen (its questions asked by `pergunta`).
using FabricaImpressao = std::function<TImpressaoOrcamento(TFrmInclusaoOrcamentos&)>;

void FinalizaOrcamento(TFrmInclusaoOrcamentos& f, const FabricaImpressao& impressao);

} // namespace tulvar::quotes
