#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// The table locks of the bookings on stored sales (the later booking, the reversal of a sale, the
// returns and their reversal, the settlement of delivered services). Every one of them takes its
// tables in one order, whatever its own list says, so that two stations doing different bookings
// queue on the first table they share instead of each holding what the other waits for.

namespace tulvar::sales {

// The tables of the sale bookings, in the order they are locked; a table not named here comes
// after all of them, in alphabetical order.
const QStringList& OrdemTravasVenda();

// Locks `exclusivas` in ACCESS EXCLUSIVE mode and `compartilhadas` in SHARE ROW EXCLUSIVE mode, all
// of them together in the order above, inside the caller's transaction.
void TravaTabelasVenda(db::Transaction& tr, const QStringList& exclusivas, const QStringList& compartilhadas);

} // namespace tulvar::sales
