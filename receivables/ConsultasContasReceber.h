#pragma once

// What customers owe: the open installments of the receivables report, each with its value
// brought up to date with interest and fine by the station's cash settings, the per-customer
// summary and the sellers of the report by seller. Every value is a named parameter; "today" is
// the program's date.

#include "parties/AtualizaContas.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tulvar::receivables {

// "Ordenar Por ?": 0 due date, 1 customer, 2 district, 3 seller.
enum class OrdemContas { Vencimento = 0, Cliente = 1, Bairro = 2, Vendedor = 3 };

// "Selecionar..": fixed revenues of every kind, active ones or inactive ones.
enum class SelecaoReceitas { Todas, Ativas, Desativas };

struct FiltroContasReceber {
    std::optional<qint64> cliente;
    // The due dates; unused while `vencidas` holds.
    parties::Periodo periodo;
    // Everything due up to today, with no lower bound.
    bool vencidas = false;
    // Only customers whose `spc` is exactly "N".
    bool semSpc = false;
    // Only installments of fixed revenues, of one department when given (every one otherwise).
    bool receitasFixas = false;
    SelecaoReceitas selecao = SelecaoReceitas::Todas;
    std::optional<qint64> departamento;
    // State abbreviation; the city counts only together with its state.
    QString estado;
    QString cidade;
    OrdemContas ordem = OrdemContas::Vencimento;
};

// The ROUND the estimate applies: 1 decimal when `tipo_rec_parc` is "N", otherwise 2.
int CasasValorAtual(const parties::ParametrosJuros& j);

// The text of the `valor_atual` column: the value with simple interest from the due date past the
// grace days and the flat fine past its own, rounded; `:pHoje` and the settings as parameters.
QString ExpressaoValorAtual();
// The parameters of that expression.
db::Params ParametrosValorAtual(const parties::ParametrosJuros& j, const QDate& hoje);

// " AND c.nome_estado = :pUf" and then, with a city, " AND c.nome_cidade = :pCidade", for the
// customers `c`; nothing without a state (the city counts only with it).
QString CondicaoEstadoCidade(const QString& estado, const QString& cidade, db::Params& p);

// The ORDER BY of an ordering.
QString OrdemDasContas(OrdemContas ordem);

// The report's rows (`Tabela`): `dias_atraso` (negative while not yet due, also as
// `dias_atraso_1`), `lancamento`, `codigo_cliente`, `emissao`, `vencimento`, `abc`, `valor`,
// `valor_atual`, the customer's `telefone`, `endereco`, `celular`, `numero`, `bairro`,
// `telefone_empresa`, `receber` (the message), `vincula_vendedor`, `nome_vendedor`, and
// `nome_cliente`, `documento`, `tipo` (the installment's `historico`).
db::Result ConsultaContasReceber(db::Connection& c, const FiltroContasReceber& f,
                                 const parties::ParametrosJuros& j, const QDate& hoje);

// One line per customer with open installments issued in the period: `codigo_cliente`,
// `nome_cliente`, `valor`; by name for the customer ordering, by code otherwise. Only the state
// and city of the filter apply.
db::Result ConsultaResumoContas(db::Connection& c, const parties::Periodo& emissao,
                                const FiltroContasReceber& f);

// Every seller (`vincula_vendedor`, `nome`) tied to a customer who owes an installment that came
// from a sale, by name, whatever the filter.
db::Result ConsultaVendedoresContas(db::Connection& c);

} // namespace tulvar::receivables
