#pragma once

#include "printing/ServicosImpressao.h"

#include <memory>

// The sale printing's registration: the booking and the sales list print through it from then on,
// with the main window's settings of the moment. The entries that later work fills in are
// installed here as well.

void RegistraImpressaoVenda();

namespace tulvar::printing {

// The entries in use; the ones that know only the raw receipts until another is installed
// (nullptr puts them back).
TServicosImpressao& ServicosImpressao();
void InstalaServicosImpressao(std::unique_ptr<TServicosImpressao> servicos);

// The main window's settings now (the station's defaults without a main window).
TAmbienteImpressao AmbienteAtual();

} // namespace tulvar::printing
