#pragma once

#include "quotes/ImpressaoCondicional.h"

// The slip of a consignment return ("Sem Valor Fiscal"): the pieces and value that came back and
// what the customer still holds, on the station's consignment printer. One copy; "01" and "03"
// print the dot-matrix text at once, there is no page report.
namespace tulvar::quotes {

// The header is the consignment of the first line that came back (`d.slip`, its lines those that
// came back); `d.restantes` what is still out.
QList<TLinhaSlip> LinhasSlipDevolucao(TLayoutSlip layout, const TDadosSlip& d);
// What the slip prints after a return committed: the consignment of the first line closed (`fechadas`
// in the screen's order) with the closed lines, and every line of the customer still out now.
TDadosSlip LeDadosDevolucao(db::Connection& c, int estacao, qint64 cliente, const QList<qint64>& fechadas);
// A port that fails only warns; a printer that cannot take the job throws.
void ImprimirDevolucaoCondicional(const TDadosSlip& d);

} // namespace tulvar::quotes
