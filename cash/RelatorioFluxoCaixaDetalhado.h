#pragma once

#include "cash/ConsultasRelatoriosCaixa.h"
#include "platform/report/Report.h"

#include <functional>

// The detailed cash-flow report: for every day of a period over the whole installation, what was
// due and what was paid and received, the entries at once and deferred by means of payment (the
// deferred ones with the card money the acquirers credit that day), a running balance, the day's
// supplies, supplier payments and withdrawals line by line, the sales and receipts by means, and a
// general totaliser with the period's gross and net profit.

namespace tulvar::cash {

struct FluxoCaixaDetalhado {
    db::Result dias;        // "Tabela": one row per day, `pk` first
    db::Result saidas;      // "Saidas": supplier payments by day (`fk`), supplier, expense and history
    db::Result sangrias;    // "Sangrias": withdrawals by day, expense and history
    db::Result suprimentos; // "Suprimentos": supplies by day, revenue and history
    Decimal lucroLiquido;   // booked sales of the period less the cost of their items
    Decimal saldoFinal;     // the last day's closing balance
};

// The days from p.de to p.ate (none when "De" is after "Até"). The running balance starts from the
// opening floats of the cash sessions of the first day; each day's movement is its entries at once
// and deferred less its supplier payments and withdrawals. Card money counts on the day the
// acquirer credits it (the look-back window of this station's card settings), card installments
// on their due dates; reversed movements and unbooked sales never count. The rows are gathered in
// the workstation's four scratch tables, dropped when the run ends, however it ends; `etapa` runs
// after each step of the run.
FluxoCaixaDetalhado ConsultaFluxoCaixaDetalhado(db::Connection& c, const Periodo& p, int estacao,
                                                const std::function<void(int)>& etapa = {});
// How many times ConsultaFluxoCaixaDetalhado calls `etapa`.
inline constexpr int kEtapasFluxoDetalhado = 5;

// "R$ ,0.00;-R$ ,0.00".
QString ReaisFluxo(const Decimal& v);

// The landscape page: per day its block and detail lines, then "T O T A L I Z A D O R  G E R A L"
// (views "Tabela", "Saidas", "Sangrias", "Suprimentos"; parameters PERIODO, PLucroLiquido and
// PSaldoFinal).
report::Report RelatorioFluxoCaixaDetalhado();
report::Report RelatorioFluxoCaixaDetalhado(FluxoCaixaDetalhado&& dados, const Periodo& p);

} // namespace tulvar::cash
