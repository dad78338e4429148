#pragma once

#include "platform/report/Report.h"
#include "quotes/ImpressaoOrcamento.h"

#include <memory>

namespace tulvar::quotes {

// The quote's page report "Relatorio" (printer codes "01"/"03" answered Yes) for the stored quote
// `numero` with the station's work tables (the maintenance's: the stored quote's header and
// lines): its parameters set and its views read now, so that it can be shown after the booking's
// commit without touching the database.
std::unique_ptr<report::Report> RelatorioOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                                   qint64 numero, const TDadosSlipOrcamento& dados);

} // namespace tulvar::quotes
