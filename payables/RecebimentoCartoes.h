#pragma once

// What the card operators will pay and when: the card amounts of booked sales and of cash
// receipts, net of the operator's fee and dated by the operator's days for the card's brand and
// kind, and the installments of the cards paid in installments.

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>

namespace tulvar::payables {

enum class TipoCartao { Todos, Debito, Credito };
enum class BandeiraCartao { Todas, Visa, Master, Outras };
enum class TipoCredito { Todos, AVista, Parcelado };

struct FiltroReembolso {
    QDate de, ate; // the payment date, both included
    TipoCartao tipo = TipoCartao::Todos;
    BandeiraCartao bandeira = BandeiraCartao::Todas;
    TipoCredito credito = TipoCredito::Todos; // not read while `tipo` is Debito
    int estacao = 0;                          // whose `parametros_cartao` row
};

// The four sections; a list the choice does not fill is an empty result.
struct ListasReembolso {
    db::Result vendas, vendasParceladas, recebimentos, recebimentosParcelados;
};

// Each row: `lanc`, `emissao`, `codigo_cliente`, `nome_cliente`, `tipo_cartao` ("CRÉDITO",
// "DÉBITO"), `bandeira` ("VISA", "MASTER", "OUTROS"), `cartao`, `cartao2` (what the operator
// pays) and `data_reembolso` (when).
ListasReembolso ConsultaReembolsoCartoes(db::Connection& c, const FiltroReembolso& f);
// Over the views "Vendas", "VendasParceladas", "Recebimentos" and "RecebimentosParcelados";
// parameters `Pcabecalho`, `Pobs` and the store's `emitente_*` columns.
report::Report RelatorioReembolsoCartoes();
// The lists bound to the report's views, with the grand totals `pTotalCartao` and `pTotalReceber`.
void LigaReembolso(report::Report& r, ListasReembolso l);
// The `emitente_*` columns of the station's `parametros_nota` row set as parameters.
void ParametrosEmitente(db::Connection& c, int estacao, report::Report& r);

// "Vencimento": the installment's due date in the period; "Emissão": the sale's or movement's date.
enum class FiltroParcelado { Vencimento, Emissao };

struct ListasParcelado {
    db::Result vendas, recebimentos;
};

// Each row: `lanc`, `codigo_cliente`, `nome_cliente`, `cartao` (the brand), `vencimento`, `valor`;
// the credit cards paid in installments only.
ListasParcelado ConsultaCartoesParcelados(db::Connection& c, const QDate& de, const QDate& ate,
                                          FiltroParcelado filtro);
// Over the views "Vendas" and "Recebimentos"; parameters `Pcabecalho`, `Pempresa`, `Pobs`.
report::Report RelatorioCartoesParcelados();
// The lists bound, with the totals `pTotalVendas`, `pTotalRecebimentos` and `pTotalGeral`.
void LigaParcelado(report::Report& r, ListasParcelado l);

} // namespace tulvar::payables
