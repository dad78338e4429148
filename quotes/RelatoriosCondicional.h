#pragma once

#include "platform/report/Report.h"
#include "quotes/ConsultasRelatorioCondicional.h"

// The consignment reports' page layouts. The first five read the rows of their query
// (ConsultasRelatorioCondicional.h) bound as `kVisaoCondicional`, under the framed header of
// `pEmpresa`, `pCabecalho` and `pObs` with the print time, and "page/total" at the foot.

namespace tulvar::quotes {

inline const QString kVisaoCondicional = QStringLiteral("Condicional");

report::Report RelatorioCondicionalPorProdutos();
report::Report RelatorioCondicionalPorCliente();
report::Report RelatorioCondicionalPorVendedor();
report::Report RelatorioCondicionalNaRua();
// Titled "Relatório de Condicional Detalhado" whatever `pCabecalho` says.
report::Report RelatorioCondicionalClienteDetalhado();

// The consignment/loan report, landscape: per consignment its customer, its seller and total,
// and its open lines shaded white and silver by turns. Its three views bound, `Pcabecalho` by
// the kind and `Pempresa` set.
report::Report RelatorioCondicionalComodato(TDadosComodato dados, TipoComodato tipo, const QString& empresa);
// "Relatório De Condicional", "Relatório De Comodato" or "Relatório De Condicional/Comodato".
QString CabecalhoComodato(TipoComodato tipo);

} // namespace tulvar::quotes
