#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <memory>
#include <optional>

// The tax-profile report: one block per profile (its CFOP, the four tax codes with their rates
// and the reductions) on landscape pages, under the company name and the title.
tulvar::report::Report RelatorioConfiguracaoCfop();

// The report with its profiles read (those of `cfop`, or every one when empty) and its
// parameters set ("Pcabecalho", "Pempresa").
std::unique_ptr<tulvar::report::Report> PreparaRelatorioConfiguracaoCfop(tulvar::db::Connection& conexao,
                                                                         const std::optional<qint64>& cfop,
                                                                         const QString& nomeEmpresa);
