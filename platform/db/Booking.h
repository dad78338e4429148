#pragma once

#include "platform/db/Connection.h"

#include <functional>

namespace tulvar::db {

// Runs `work` as one booking: a Transaction at `level`, committed when the work returns (unless
// the work ended the transaction itself) and rolled back when it throws. A serialization
// failure or a deadlock with another station runs the whole work again in a new transaction,
// after a short random pause, up to `attempts` runs in all; past them, and for any other
// failure, the error reaches the caller (for a conflict: "Outra estação alterou estes dados ao
// mesmo tempo. Nada foi gravado; tente novamente.") and nothing of the booking is stored.
//
// Because it may run more than once, the work must only touch the database: no question to the
// user, nothing printed or written to a file, nothing sent to an outside party, and no value of
// the program changed that a second run would find already changed (set results, never add to
// them). Work that cannot be repeated uses a plain Transaction, which reports the conflict.
//
// Called while a transaction is open already, the work runs once inside it (a savepoint): only
// the outermost transaction can start over.
void runBooking(Connection& c, Isolation level, const std::function<void(Transaction&)>& work,
                int attempts = 3);

} // namespace tulvar::db
