#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// The table locks of the payables bookings (the bill payment; the bank entries' own saves take the
// last two in the same order through shell/SaldoBancario.h). Every one of them takes its tables in
// this one order, so that two stations doing different bookings queue on the first table they
// share instead of each holding what the other waits for.

namespace tulvar::payables {

// pagar, lancamentos_banco, caimov1, caimov2, pagamentos1, pagamentos2, pagamentos3, contas.
const QStringList& OrdemTravasPagar();

// Locks every table of the list in ACCESS EXCLUSIVE mode in one statement, which takes them in the
// list's order: the first statement of the caller's transaction on `c`. In a Pipeline it goes
// with the next answer waited for, which a lock not granted fails.
void TravaTabelasPagar(db::Connection& c);

} // namespace tulvar::payables
