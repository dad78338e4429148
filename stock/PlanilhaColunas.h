#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <functional>
#include <span>

// The stock spreadsheets' one shape: a single sheet whose row 1 holds the headings (bold, centred,
// bordered, each column with its width) and whose rows after it are the rows of a result, each
// column a field written as a text, a number or a date.
namespace tulvar::estoque {

enum class ValorPlanilha { Texto, Numero, Data };

struct ColunaPlanilha {
    const char* titulo; // UTF-8
    double largura;
    const char* campo;
    ValorPlanilha valor;
    const char* formato; // the cells' number format; "" none
};

// Writes the sheet `folha` to `arquivo` as its rows come (the memory it takes does not grow with
// the rows), under a temporary name that replaces the earlier file only once it is whole. `avanca`
// is told after each row. Throws sheet::SheetError.
void GravaPlanilhaColunas(const db::Result& tabela, std::span<const ColunaPlanilha> colunas,
                          const QString& folha, const QString& arquivo,
                          const std::function<void(int feitas)>& avanca = {});

// Opens the saved workbook with the desktop's spreadsheet program, or tells where it was saved.
void AbrePlanilha(const QString& arquivo);

} // namespace tulvar::estoque
