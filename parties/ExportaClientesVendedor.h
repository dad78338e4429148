#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

// The spreadsheet of the customers of each salesperson: headings in row 1 (columns B to T), row 2
// empty, then from row 3 each salesperson's line (code in A, name in B) followed by its
// customers' values as text, one customer a row.

namespace tulvar::parties {

// The workbook's file: the report's name with the date and time, in `pasta`.
QString ArquivoExportacaoClientes(const QString& pasta, const QDateTime& quando);

// Writes the workbook to `arquivo`. Throws sheet::SheetError or db::Error.
void ExportaClientesPorVendedor(db::Connection& c, const QString& arquivo);

} // namespace tulvar::parties
