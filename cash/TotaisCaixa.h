#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>

// The totals of a station's cash session, recomputed from everything booked since it was opened
// and written into its `caixa` row just before a closing screen shows them: per means of payment
// the supplies ("U"), withdrawals ("G"), receipts ("R"), refunds ("D") and advances ("A") of the
// live cash movements, the booked cash sales, the opening amounts, and what stays in the drawer.
// The full totals also count the card money and the post-dated cheques due in the bank, the card
// takings by type, store credit, interest, refunds, advances and credit sales.
//
// Every figure comes from one snapshot of the database (a repeatable-read transaction, sums made
// by the database, never a query per row), and the row is written by one update that finds it
// still open: a row closed meanwhile is left alone. Only this station's rows are ever counted.
// Both answer the session's discount total, which is not stored; with no open row nothing is
// written and they answer 0.

// The closing columns, each set by the totals (the rest, the opening amounts, `numero`, `data`,
// `estacao`, `turno`, `fechado`, `hora`, `suspenso` and the salesperson, are never changed).
const QStringList& ColunasTotaisCaixa();

// The full totals of the session of `dataCaixa` (capped at `hoje`) and shift: movements and
// sales from that date to `hoje`, this station and shift; card and cheque money due in the same
// days; card settlements credited `hoje`.
tulvar::Decimal TotalizarCaixa(tulvar::db::Connection& conexao, int estacao, int turno,
                               const QDate& dataCaixa, const QDate& hoje);

// The simple totals of the station's open session of `data` (any shift): its own movements by
// session number and that day's sales; the discount total of its receipts.
tulvar::Decimal TotalizarCaixaSimples(tulvar::db::Connection& conexao, int estacao, const QDate& data);
