#pragma once

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

// The commission screens' dot-matrix listings, on the wide variant of the shared frame with the
// period as subtitle.

namespace tulvar::parties {

// "Período De: 01/03/2026   Até: 31/03/2026", the subtitle of the listings and the page reports'
// `pObs`.
QString TextoPeriodoComissoes(const Periodo& periodo);

// One line per salesperson and a total line of the sales and of the cash commission only.
void ImprimirRelatorioComissoesResumo(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const Periodo& periodo,
                                      const db::Result& vendedores);
// One line per sale and a total line of the sales and the cash commission.
void ImprimirRelatorioComissoesVendedor(print::TextPrinter& printer, const QString& nomeEmpresa,
                                        const QString& titulo, const Periodo& periodo,
                                        const db::Result& vendas);

} // namespace tulvar::parties
