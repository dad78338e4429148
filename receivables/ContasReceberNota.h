#pragma once

// The installments of a period per customer, those of sales made with an invoice apart from
// those made without one, optionally only the received or only the open ones. Customers are
// chosen by issue date, their installments by due date.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <optional>

namespace tulvar::receivables {

// 0 "Todas", 1 "Recebidas", 2 "A Receber".
enum class SituacaoNota { Todas = 0, Recebidas = 1, AReceber = 2 };

struct FiltroContasNota {
    parties::Periodo periodo;
    // Nothing: every customer.
    std::optional<qint64> cliente;
    bool comNota = false;
    SituacaoNota situacao = SituacaoNota::Todas;
};

// `Clientes`: `codigo_cliente`, `nome_cliente` of the customers with an installment issued in the
// period, by name; a customer whose name differs between installments is listed once.
db::Result ConsultaClientesNota(db::Connection& c, const FiltroContasNota& f);
// `tabela`: `codigo_cliente`, `nome_cliente`, `lancamento`, `emissao`, `vencimento`, `documento`,
// `valor`, `historico` of the installments due in the period, by `lancamento`.
db::Result ConsultaParcelasNota(db::Connection& c, const FiltroContasNota& f);
// `pCabecalho`: the report's title for the choice.
QString TituloContasNota(SituacaoNota situacao, bool comNota);

// Over `Clientes` and, under each, the rows of `tabela` of that customer; the total counts the
// installments printed. Takes `pEmpresa`, `pCabecalho` and `pObs`.
report::Report RelatorioContasAReceberNota();

} // namespace tulvar::receivables
