#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

// The simple cash movement report: for a period and a range of stations, the lists of cash sales,
// receipts, payments, supplies, withdrawals, refunds and reversed movements with their amounts by
// means of payment, and a summary of the period with the card and cheque money falling to the bank.

namespace tulvar::cash {

struct MovimentoCaixaSimples {
    // One row: dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros, troco, juros, desconto,
    // sangria, suprimento, devolucao, abertura and the store credit used and generated.
    db::Result totais;
    db::Result vendas, recebimentos, pagamentos, suprimentos, sangrias, devolucao, estornados;
    Decimal cartaoCai;  // expected card credits of the period plus card installments due on "De"
    Decimal chequeCai;  // the post-dated cheques of sales due on "De"
    Decimal valorPrazo; // booked credit sales less their returned items
    Decimal total;      // dinheiro + cheque_bom + ticket + outros of the totals
    Decimal vendaVista, recebimentoConta;    // the sums of the sales and receipts lists' totals
    Decimal movimentacao;                    // both less the refunds
    Decimal creditoGerado, creditoUtilizado; // store credit of sales and movements together
};

// Every list and figure of the report over [p.de, p.ate] and the stations estacaoDe…estacaoAte.
// Only the cash sessions dated "De" count their opening amounts.
MovimentoCaixaSimples ConsultaMovimentoCaixaSimples(db::Connection& c, const Periodo& p, int estacaoDe,
                                                    int estacaoAte);

// The views "VendasaVista", "Recebimentos", "Pagamentos", "Suprimentos", "Sangrias", "Devolucao",
// "Estornados" and "Tabela2", and the parameters pEmpresa, pCabecalho, pObs, pEstacao,
// pCARTAO_CAI, pCHEQUE_CAI, pTOTAL, valorprazo, pVENDA_VISTA, pRECEBIMENTO_CONTA, pMOVIMENTACAO,
// pCREDITO_GERADO and pCREDITO_UTILIZADO (landscape).
report::Report RelatorioMovimentoCaixaSimples();
// The same with the data bound and its amounts set.
report::Report RelatorioMovimentoCaixaSimples(MovimentoCaixaSimples&& dados);

} // namespace tulvar::cash
