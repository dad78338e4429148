#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

// The page reports of the cash report screens. Each screen binds the views named here and sets
// the header parameters (`pEmpresa`, `pCabecalho`, `pObs`, or their capitalised forms where the
// report spells them so) and the amounts it passes already formatted.

namespace tulvar::cash {

// "sangria": money out of the drawer, two lines per movement and the sum.
report::Report RelatorioSangrias();
// "suprimento": the supplies, two lines per movement and the sum.
report::Report RelatorioSuprimentos();
// "vendas" and "recebimentos" with their sums, then "TotalizadorRecebimentos" (landscape;
// `Pempresa`, `Pcabecalho`, `Pobs`).
report::Report RelatorioTotalVendasRecebimento();
// The same with the three lists bound.
report::Report RelatorioTotalVendasRecebimento(VendasRecebimentos&& dados);
// Per station of "QCaixa" its cash session cards of "Tabela" (by estacao), three to a row
// (`Pcabecalho` above `Pempresa`, then `Pobs`).
report::Report RelatorioFechamentos();
// The previous closing "tabela" and the period sums "Tabela2".
report::Report RelatorioTotalCaixaFarmacia();
// Today's cards "Tabela3", the period's sessions "Tabela2" and the period's card "Tabela"
// (landscape).
report::Report RelatorioTotalCaixa();
// The station's summary "Tabela2" with `pCARTAO`, `pCHEQUE`, `pCARTAO_CAI`, `pCHEQUE_CAI`, `pTOTAL`.
report::Report RelatorioMovimentoCaixa();
// The movement totals "TOTALIZADORES" / "ESPECIFICAÇÕES" over the one-row view `vista` and the
// parameters pCHEQUE, pCARTAO, pCARTAO_CAI, pCHEQUE_CAI and pTOTAL; the interest line as given.
report::Band BandaTotalizadoresMovimento(const QString& vista, double w, const char* rotuloJuros);

} // namespace tulvar::cash
