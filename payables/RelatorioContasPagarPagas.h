#pragma once

// The payables report of a period, supplier by supplier: the open installments due in the period
// and the payments made in it with the installments each settled; or, at a station where
// installments are marked paid by hand, the installments marked paid whose due date falls in the
// period.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <optional>

namespace tulvar::payables {

// "Tipo de Relatório ": "Todas", "Pagas", "A Pagar".
enum class EscolhaContasPagar { Todas, Pagas, APagar };
// "Possui Nota ? ": "Todos", "Sim" (`possui_nota` "S"), "Não" ("N").
enum class PossuiNotaPagar { Todos, Sim, Nao };
// "Ordenar Contas ": "Lançamento", "Emissão", "Vencimento", "Documento", "Data Pagto".
enum class OrdemContasPagar { Lancamento, Emissao, Vencimento, Documento, DataPagto };

struct FiltroContasPagarPagas {
    parties::Periodo periodo;
    std::optional<qint64> fornecedor; // a chosen supplier: only its section
    EscolhaContasPagar escolha = EscolhaContasPagar::Todas;
    PossuiNotaPagar nota = PossuiNotaPagar::Todos;
    bool fornecedoresPorNome = false; // "Ordenar Fornecedor "
    OrdemContasPagar ordem = OrdemContasPagar::Lancamento;
};

// " and p.possui_nota = 'S' " / 'N' by the invoice choice; nothing for "Todos".
QString FiltroNotaPagar(PossuiNotaPagar nota);
// " order by  lancamento " and the like.
QString OrdemDasContasPagar(OrdemContasPagar ordem);

// The report's data views.
struct DadosContasPagarPagas {
    db::Result Fornecedores; // `codigo`, `nome` (hand-marked: `codigo_fornecedor`, `nome_fornecedor`)
    db::Result tabela;       // open installments with their supplier's `codigo` and `nome`
    db::Result Pagto1;       // standing payments (hand-marked: the installments marked paid)
    db::Result Pagto2;       // what those payments settled, with the installment's `possui_nota`
    // Nothing to print: no open installment and no payment, whatever the suppliers.
    bool vazio() const { return tabela.rows() == 0 && Pagto1.rows() == 0; }
};

// The full report's views.
DadosContasPagarPagas ConsultaContasPagarPagas(db::Connection& c, const FiltroContasPagarPagas& f);
// The hand-marked list's: the suppliers of the installments marked paid whose due date is in the
// period, and those installments; the supplier, the choice and the invoice play no part.
DadosContasPagarPagas ConsultaContasPagasManutencao(db::Connection& c, const FiltroContasPagarPagas& f);

// Landscape, with `Pempresa`, `Pcabecalho` and `Pobs`, over the views above.
report::Report RelatorioContasAPagarPagas();
report::Report RelatorioContasPagasManutencao();

// Binds the views (moved into the report).
void LigaContasPagarPagas(report::Report& r, DadosContasPagarPagas&& d);

} // namespace tulvar::payables
