#pragma once

#include "platform/report/Report.h"

// The page reports of the carrier, supplier and service lists, the tithe and the salesperson
// averages. The screen binds the view "Tabela" and sets `pEmpresa`, `pCabecalho` and `pObs`; the
// tithe report also `dizimo`, its total already formatted.

namespace tulvar::parties {

report::Report RelatorioTransportadoras();
report::Report RelatorioFornecedores();
report::Report RelatorioServicos();
report::Report RelatorioDizimoPeriodo();
report::Report RelatorioMediaVendedores();

} // namespace tulvar::parties
