#pragma once

// The sales of a period as a workbook for the accountant: one sheet, a title, a yellow header
// row and one row per sale in number order.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace tulvar::sales {

// "RELATORIO_DE_MANUTENCAO_VENDAS.xlsx" in the user's documents folder.
QString ArquivoPlanilhaManutencaoVendas();

// Writes every sale issued between `de` and `ate` (both included) to `arquivo`, replacing an
// older file only once the new one is whole. Throws db::Error or sheet::SheetError.
void GravaPlanilhaManutencaoVendas(db::Connection& c, const QDate& de, const QDate& ate,
                                   const QString& arquivo);

} // namespace tulvar::sales
