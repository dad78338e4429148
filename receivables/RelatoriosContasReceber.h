#pragma once

// The receivables report's page reports: the open installments grouped by due date, by customer,
// by customer in district order, by seller with the seller's customers, and the per-customer
// summary. Each takes `pEmpresa`, `pCabecalho` and `pObs`.

#include "platform/report/Report.h"

namespace tulvar::receivables {

// Over the view `Tabela` (the report's main query).
report::Report RelatorioContasVencimento();
report::Report RelatorioContasCliente();
report::Report RelatorioContasBairro();
// Master `Vendedores` (`vincula_vendedor`, `nome`) and the rows of `Tabela` whose
// `vincula_vendedor` is the seller's, grouped by customer in the rows' own order.
report::Report RelatorioContasVendedores();
// Over the view `Resumo` (`codigo_cliente`, `nome_cliente`, `valor`).
report::Report RelatorioResumoContas();

} // namespace tulvar::receivables
