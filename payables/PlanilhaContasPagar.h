#pragma once

// The installments owed to suppliers whose due date falls in a period, as a workbook: the store's
// heading, nine titled columns and one row per installment, green when paid and red when open.

#include "payables/RelatorioContasPagarPagas.h"
#include "receivables/PlanilhaContasReceber.h"

#include <QString>

#include <functional>

namespace tulvar::payables {

// "RELATORIO_CONTAS_A_PAGAR.xlsx" in the user's documents folder.
QString ArquivoPlanilhaContasPagar();

// `tabela` of the export: `codigo`, `nome` (the supplier), `lancamento`, `pago`, `emissao`,
// `vencimento`, `documento`, `valor`, `data_pagto`, `historico`, `valor_pago`, `possui_nota`, paid
// or open by the choice ("Pagas" the installments marked paid, by their due date), with or without
// an invoice, in the installments' order. The supplier and its order play no part.
db::Result ConsultaPlanilhaContasPagar(db::Connection& c, const FiltroContasPagarPagas& f);

// Writes the rows to `arquivo`, replacing an older file; `avanca` is called after each row with
// the rows written. Throws sheet::SheetError.
void GravaPlanilhaContasPagar(const db::Result& tabela, const receivables::EmpresaPlanilha& empresa,
                              const QString& arquivo, const std::function<void(int feitas)>& avanca = {});

} // namespace tulvar::payables
