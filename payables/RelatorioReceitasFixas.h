#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "shell/ParametrosEstacao.h"

#include <QList>

// The page report of a fixed-revenue transfer: the company's heading on every page, and one block
// per new receivable (the customer, the service and its value, the due date), page numbers at
// the foot.
namespace tulvar::payables {

// The money of the report: "R$ ,0.00;(R$ ,0.00)".
const report::Format& ReaisReceitasFixas();

// Over the transfer's receivables `lancamentos` (view vw_receitasfixas, in number order; none
// gives the empty report) and the company of the main window's fiscal settings
// (`parametrosNFE`, or the station's row without them).
report::Report RelatorioReceitasFixas(db::Connection& c, const QList<qint64>& lancamentos, int estacao,
                                      const TParametros* parametrosNFE);

} // namespace tulvar::payables
