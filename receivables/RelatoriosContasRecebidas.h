#pragma once

// The received installments' page reports over the view `TabelaTemporaria` (the run's table):
// grouped by receipt date with two lines per row, and grouped by customer code with one. Both
// take `pEmpresa`, `pCabecalho` and `pObs`, and close with the totals and the sum of the partial
// payments ("*").

#include "platform/report/Report.h"

namespace tulvar::receivables {

inline const QString kVisaoRecebidas = QStringLiteral("TabelaTemporaria");

report::Report RelatorioRecebidasPorData();
report::Report RelatorioRecebidasPorCliente();

} // namespace tulvar::receivables
