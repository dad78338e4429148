#pragma once

#include "platform/report/Report.h"

// The page reports of the customer report screen, one per report type. The screen binds the
// views named below and sets `pEmpresa`, `pCabecalho` and `pObs` where a report prints them.

namespace tulvar::parties {

// 0: views "Tabela".
report::Report RelatorioClientes();
// 1: "Tabela".
report::Report RelatorioClientesEndereco();
// 2: "Vendedor" (codigo, nome) and its customers "Tabela" (by vincula_vendedor).
report::Report RelatorioClientesPorVendedor();
// 3: "Grupos", their salespeople "Vendedor" (by codigo_grupo) and each one's customers of the
// group "Tabela" (by chave_grupo_vendedor).
report::Report RelatorioClientesPorGrupoVendedor();
// 4: "Tabela" of the birthdays.
report::Report RelatorioAniversariantes();
// 5: "Tabela" of the dependants.
report::Report RelatorioFilhosAniversariantes();
// 6: one letter a page for each customer of "tabela1"; the company of "tabela2".
report::Report CartaCobranca();
// 7: groups "tabela2" and their customers' sums "tabela1" (by codigo_grupo), landscape.
report::Report RelatorioClientesGrupo();
// 8: "Clientes" without purchases.
report::Report RelatorioClientesSemVendas();
// 9: the visit sheet of the customer in "Clientes".
report::Report RelatorioClientesVisitantes();

} // namespace tulvar::parties
