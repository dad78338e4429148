#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>

// The spreadsheet of the manual stock movements of a period (report 3 of the stock reports).
namespace tulvar::estoque {

// "MovimentoExtra.xlsx" in the user's documents folder.
QString ArquivoMovimentoExtra();

// The sheet "Inventário de Produtos": the ten headings of row 1 (bold, centred, bordered, with
// their widths), then one row per movement of LeMovimentoExtra; code, value, quantity and total
// as numbers, the date as a date, the rest as the rows' texts. `avanca` is told after each row.
// The file is written whole and replaces the earlier one only then. Throws sheet::SheetError.
void GravaPlanilhaMovimentoExtra(const db::Result& tabela, const QString& arquivo,
                                 const std::function<void(int feitas)>& avanca = {});

} // namespace tulvar::estoque
