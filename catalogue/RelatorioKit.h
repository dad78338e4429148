#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <memory>

class QWidget;

// The kit report: the kit (view "RelatorioKit") over its components (view "RelatorioKit2") and
// their totals, on a portrait page.
tulvar::report::Report RelatorioProdutosKit();

// The report with its queries opened for the kit and its parameters set ("Pcabecalho",
// "Pempresa"). The report keeps the results it reads.
std::unique_ptr<tulvar::report::Report> PreparaRelatorioKit(tulvar::db::Connection& conexao, qint64 kit,
                                                            const QString& nomeEmpresa);

// `ImprimirClick`: runs the report through the output dialog; a database or report error goes to
// the error box and nothing is printed.
void ImprimeRelatorioKit(tulvar::db::Connection& conexao, qint64 kit, const QString& nomeEmpresa,
                         QWidget* parent = nullptr);
