#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QString>

// The rules of the fiscal printer's tax-rate list (table aliquotas), callable without a window.

// The save's checks of a rate code: "Aliquota Não Informada !" for a blank one, "Aliquota Já
// Cadastrada !" for a code that another row holds (looked up only when the code differs from
// `anterior`, the code the row had when its edit began); empty when the row may be posted.
QString ChecaAliquota(tulvar::db::Connection& conexao, const QString& aliquota, const QString& anterior);

// Whether a refused post is the duplicate of a rate code: a unique violation of the constraint
// aliquotas_aliquota_key (another station posted the same code first).
bool EhAliquotaDuplicada(const tulvar::db::Error& erro);

// The rates ordered by code or by description.
tulvar::db::Result ConsultaAliquotas(tulvar::db::Connection& conexao, bool porDescricao);

// The rates in the printer as the register shows them: "Alíquotas Programadas:", two carriage
// returns and what the printer's library returned in its 79 positions. Runs the library call and
// the return-code analysis whatever it answers.
QString TextoAliquotasImpressora();

// The 80-column dot-matrix listing: the shared frame, code in 9 columns and description in 30,
// a rule under every row, the closing credit line `credito`.
void ImprimirRelatorioAliquotas(tulvar::print::TextPrinter& printer, const QString& nomeEmpresa,
                                const QString& titulo, const tulvar::db::Result& aliquotas,
                                const QString& credito);

// The page report over the view "Tabela": code and description under the parties' frame.
tulvar::report::Report RelatorioAliquotas();
