#pragma once

// The expense reports: what was paid in a period per expense category, with each category's share
// of the period's paid sum (a page report or the 80-column listing), and the open installments
// due in a period or the drawer withdrawals of a period, for one supplier and one category or all
// (page reports).

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QString>

#include <optional>

namespace tulvar::payables {

// `tabela`: one row per category of the installments paid in the period (by payment date), the
// installments without one forming one group of empty code and name: `codigo_despesa`,
// `nome_despesa`, `valor_pago` (the category's paid sum) and `porc` (its percentage of the
// period's paid sum, rounded to 2 decimals; 0 for every category of a period whose sum is 0).
// By name or by code.
db::Result ConsultaDespesasPagas(db::Connection& c, const parties::Periodo& periodo, bool porNome);

// The listing: the framed banner (the company and `titulo`, `periodo`, the print time and page)
// before the first row of each page, a line and a rule per category, the total and the closing
// line `credito`.
void ImprimirDespesasPagas(print::TextPrinter& printer, const QString& empresa, const QString& titulo,
                           const QString& periodo, const db::Result& tabela, const QString& credito);

// Over `tabela`, with `pEmpresa`, `pCabecalho` and `pObs`.
report::Report RelatorioDespesasPagas();

// "Pagas" (the drawer withdrawals) or "A Pagar" (the open installments).
enum class TipoDespesas { Pagas, APagar };
// "Cód. Fornecedor", "Nome Fornecedor", "Cód. Despesa", "Nome Despesa", "Data", "Vencimento".
enum class OrdemDespesas { CodigoFornecedor, NomeFornecedor, CodigoDespesa, NomeDespesa, Data, Vencimento };

struct FiltroDespesas {
    TipoDespesas tipo = TipoDespesas::Pagas;
    parties::Periodo periodo; // due dates of the open installments, dates of the withdrawals
    std::optional<qint64> fornecedor, despesa;
    OrdemDespesas ordem = OrdemDespesas::CodigoFornecedor;
};

// The order clause: "Data" only with the withdrawals and "Vencimento" only with the installments,
// the supplier's code otherwise; the withdrawals go by date after any other key.
QString OrdemDasDespesas(TipoDespesas tipo, OrdemDespesas ordem);

// `Tabela`: the open installments (every column of `pagar`), or one row per withdrawal not
// reversed: `lancamento`, `data`, `operacao`, `total` (the movement's, or when that is 0 the sum
// of the installments it settled), `codigo_despesa`, `nome_despesa`, `codigo_fornecedor`,
// `nome_fornecedor`, `historico`.
db::Result ConsultaContasPagarPagasDespesas(db::Connection& c, const FiltroDespesas& f);

// Landscape, over `Tabela`, with `pEmpresa`, `pCabecalho` and `pObs`: the open installments
// (`RvPagar`) and the withdrawals (`RvPagas`), each closed by "Total Pago : " and its sum.
report::Report RelatorioContasPagarDespesas();
report::Report RelatorioContasPagasDespesas();

} // namespace tulvar::payables
