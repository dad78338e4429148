#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

// The cash-flow report: for every calendar day of a period, what falls due on it over the whole
// installation (open receivables, open bills and the shop's own bank cheques not yet cleared) and
// the day's own balance.

namespace tulvar::cash {

// One row per day from p.de to p.ate, both included, in calendar order (none when "De" is after
// "Até"): dia, mes, ano, pagar, receber, cheque_pre and saldo = receber − (pagar + cheque_pre).
// The rows are gathered in the workstation's scratch table "TMP_FLUXOCAIXA_" and its number,
// dropped when the run ends, however it ends.
db::Result ConsultaFluxoCaixa(db::Connection& c, const Periodo& p, int estacaoTrabalho);

// "P E R Í O D O   D E   " + De + "   A T É   " + Até.
QString PeriodoFluxo(const Periodo& p);

// The landscape page over the view "tabela" with the parameter PERIODO: outflows always within
// parentheses, a negative balance within parentheses in red, the others in blue, and the totals.
report::Report RelatorioFluxoCaixa();
report::Report RelatorioFluxoCaixa(db::Result&& dias, const Periodo& p);

} // namespace tulvar::cash
