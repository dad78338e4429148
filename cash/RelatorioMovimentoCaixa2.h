#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

#include <functional>

// The full cash movement report: for a period and a range of stations, one line per sale or
// account receipt with the money it brought into the period and the means it came by (cash means
// on the day, card money as the acquirers credit it, card installments and post-dated cheques on
// their due dates), the withdrawals and supplies, and the movement totals.

namespace tulvar::cash {

// The card and post-dated cheque money of a period's stations that reaches the bank in it: the
// expected credits of single-payment and debit card sales and receipts of the look-back window,
// and the installments and cheques falling due (once per document and value). Reversed receipts,
// unbooked sales and anticipated installments count nothing.
struct ACairMovimento {
    Decimal cartao;
    Decimal cheque;
    int cartaoSemFaixa = 0; // card sales in installments whose count lies in no range of the settings
};
ACairMovimento ConsultaACairMovimento(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte);

// The figures of the totals block ("TOTALIZADORES") besides the period's sums: what falls due
// (`cartaoCai`, `chequeCai`), the card and post-dated cheque money of the period (supplies and what
// falls due, less what was withdrawn so) and the total with the cash means.
struct TotalizadoresMovimento {
    Decimal cartaoCai, chequeCai, cartao, cheque, total;
};
// From the sums of ConsultaTotaisMovimento.
TotalizadoresMovimento CalculaTotalizadores(const db::Result& totais, const ACairMovimento& aCair);
// pCARTAO, pCHEQUE, pCARTAO_CAI, pCHEQUE_CAI and pTOTAL.
void ParametrosTotalizadores(report::Report& r, const TotalizadoresMovimento& t);

struct MovimentoCaixaCompleto {
    // "Lancamentos" and "Tabela", one row per line: lancamento, documento, codigo_cliente,
    // nome_cliente, descricao, data, total
    db::Result linhas;
    db::Result sangrias;            // "SANGRIAS"
    db::Result suprimentos;         // "SUPRIMENTO"
    db::Result totais;              // "Tabela2": the movement sums of the period
    Decimal cartaoTotal, chequePre; // what falls due (ConsultaACairMovimento)
    Decimal cartao, cheque, total;  // "Total Cartão", "Total Cheque Pre", "TOTAL"
    int cartaoSemFaixa = 0;         // ACairMovimento's
};

// The scratch table of the lines is the workstation's own ("TMP_RELATORIOMOVIMENTACAOCAIXA_" and
// its number) and is dropped when the run ends, however it ends. `aCadaPasse` runs after each of
// the passes that fill it (the screen keeps itself painted there).
MovimentoCaixaCompleto ConsultaMovimentoCaixaCompleto(db::Connection& c, const Periodo& p, int estacaoDe,
                                                      int estacaoAte, int estacaoTrabalho,
                                                      const std::function<void(int)>& aCadaPasse = {});

// The lines of the sales and receipts merged into the scratch table `tabela` (a quoted name that no
// table has yet: the first pass makes the table from its rows, and the unique index on documento and
// codigo_cliente is built here after it), pass by pass: each document's cash means once, on the sale or
// receipt itself, when dated in the period; its card money as expected credits from the look-back window
// `dias` unless it has card installments not anticipated, which count each on its due date; its post-dated
// cheques on their due dates. A line whose total is not above 0 stays in the table for its reader to leave
// out. Each line keeps the bits of the means it names in `meios`, which the lines' query reads as their
// description. Gives what falls due of the stations' sales (ACairMovimento's part of them), read with their
// lines.
struct VencendoVendas {
    Decimal cartao, cheque;
};
VencendoVendas preeche_tmp(db::Connection& c, const QString& tabela, const Periodo& p, int estacaoDe,
                           int estacaoAte, int dias, const std::function<void(int)>& aCadaPasse = {});

// "Relatorio": the views "Lancamentos", "Tabela", "SANGRIAS", "SUPRIMENTO" and "Tabela2" with
// pEmpresa, pCabecalho, pObs, pCARTAO, pCHEQUE, pCARTAO_CAI, pCHEQUE_CAI and pTOTAL.
report::Report RelatorioMovimentoCaixaCompleto();
// The same with the data bound and its amounts set.
report::Report RelatorioMovimentoCaixaCompleto(MovimentoCaixaCompleto&& dados);

} // namespace tulvar::cash
