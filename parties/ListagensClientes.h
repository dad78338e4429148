#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

// The customer report screen's three dot-matrix listings, on the shared listing frame.

namespace tulvar::parties {

// The plain code and name listing of the customer list (normal width, no subtitle).
void ImprimirRelatorio(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                       const db::Result& clientes);
// Customers born in the month (wide; subtitle "Mês: " + the month's name).
void ImprimirRelatorioAniversariantes(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const QString& mes, const db::Result& clientes);
// Customers' dependants born in the month (wide).
void ImprimirRelatorioFilhosAniversariantes(print::TextPrinter& printer, const QString& nomeEmpresa,
                                            const QString& titulo, const QString& mes,
                                            const db::Result& filhos);

} // namespace tulvar::parties
