#pragma once

#include "platform/report/Report.h"

// The commission screens' page reports. The screen binds the view "Tabela" and sets `pEmpresa`,
// `pCabecalho` and `pObs`.

namespace tulvar::parties {

// One line per salesperson and the totals of the sales and of both commissions.
report::Report RelatorioComissoesNaoDescriminado();
// Two lines per sale; its kind and the commission of that kind; the totals of each commission,
// of the sales and of all commissions.
report::Report RelatorioComissoesDescriminado();

} // namespace tulvar::parties
