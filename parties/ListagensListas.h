#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

// The carrier, supplier and service lists as dot-matrix listings (normal width, no subtitle).

namespace tulvar::parties {

void ImprimirRelatorioTransportadoras(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const db::Result& transportadoras);
// Its footer line is the company name instead of the software's signature.
void ImprimirRelatorioFornecedores(print::TextPrinter& printer, const QString& nomeEmpresa,
                                   const QString& titulo, const db::Result& fornecedores);
void ImprimirRelatorioServicos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                               const db::Result& servicos);

} // namespace tulvar::parties
