#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

// The cash movement report of receipts: the account receipts a station took in a period, each with
// the installments it settled, and the movement totals with the card and post-dated cheque money.

namespace tulvar::cash {

struct MovimentoCaixaRecebidos {
    db::Result recebimentos;       // "Tabela": each receipt with `descricao`, the means it was paid by
    db::Result parcelas;           // "Tabela1": the installments they settled, by `lancamento`
    db::Result totais;             // "tabela2": the period's sums by means of payment
    Decimal cartaoTotal;           // expected card credits and card installments falling due in the period
    Decimal chequePre;             // post-dated cheques falling due in the period
    Decimal cartao, cheque, total; // "Total Cartão", "Total Cheque Pre", "TOTAL"
    int cartaoSemFaixa = 0;        // card sales in installments no range prices (ACairMovimento)
};

MovimentoCaixaRecebidos ConsultaMovimentoCaixaRecebidos(db::Connection& c, const Periodo& p, int estacao);

// The views "Tabela", "Tabela1" and "tabela2" with pEmpresa, pCabecalho, pObs, pCARTAO, pCHEQUE,
// pCARTAO_CAI, pCHEQUE_CAI and pTOTAL.
report::Report RelatorioMovimentoCaixaRecebidos();
// The same with the data bound and its amounts set.
report::Report RelatorioMovimentoCaixaRecebidos(MovimentoCaixaRecebidos&& dados);

} // namespace tulvar::cash
