#pragma once

// What the report screens' exports to a workbook share around the writing of the file.

#include "receivables/PlanilhaContasReceber.h"

#include <QString>

#include <functional>

class QProgressBar;
class QStatusBar;

namespace tulvar::receivables {

// The store heading of the exports: `nome` and the main window's company telephone, city and state.
EmpresaPlanilha EmpresaDaPlanilha(const QString& nome);

// `grava` writes the workbook of `linhas` rows, telling after each row how many are written: the
// bar follows them and is back at 0 however the writing ends; then the file's place shows in the
// status bar and the desktop's spreadsheet program opens it.
void ExportaPlanilha(QProgressBar* barra, QStatusBar* status, const QString& arquivo, int linhas,
                     const std::function<void(const std::function<void(int)>& avanca)>& grava);

} // namespace tulvar::receivables
