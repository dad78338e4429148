#pragma once

#include "platform/report/Report.h"

#include <QStringList>

// The page layouts of the stock reports screen, one per report project, built into the program.
// Each reads the views the screen binds (`tabela`, `Tabela2`, `Fornecedores`, `tzMovJustifi`)
// and the parameters it sets (`pEmpresa`, `pCabecalho`, `pObs`, and `Grupo`/`SubGrupo` of the
// group layout), names matched without regard to case.
namespace tulvar::estoque {

extern const QString kViewTabela;       // "tabela"
extern const QString kViewTabela2;      // "Tabela2"
extern const QString kViewFornecedores; // "Fornecedores"
extern const QString kViewMovJustifi;   // "tzMovJustifi"

// The eighteen layout names.
QStringList LayoutsEstoque();
// The layout by name; report::ReportError for a name that is not one of them.
report::Report LayoutEstoque(const QString& nome);

} // namespace tulvar::estoque
