#pragma once

#include "platform/db/Connection.h"

namespace tulvar::db {

// While it lives, the statements its connection runs (but batches and the end of a transaction)
// are prepared on the server and run by name afterwards, for as long as the session lasts: a work
// that sends the same few dozen statements again and again, as a booking does, is parsed and
// planned once. A new session prepares them again. Scopes may nest.
//
// `Sempre` prepares a statement the first time it runs; `NaRepeticao` only the second time its
// text runs in the session, for a read that a window may run once or hundreds of times (a list
// filled again, a search at each keystroke): one that runs once costs no extra round trip. A
// statement prepared in a scope of either kind runs by name in a scope of either kind. Outside a
// transaction block, a statement whose table's columns changed since it was prepared is prepared
// again and run, as an unnamed one would have run.
class ReusedStatements {
public:
    enum class Quando { Sempre, NaRepeticao };
    explicit ReusedStatements(Connection& c, Quando quando = Quando::Sempre);
    ~ReusedStatements();
    ReusedStatements(const ReusedStatements&) = delete;
    ReusedStatements& operator=(const ReusedStatements&) = delete;

private:
    Connection& c_;
    Quando quando_;
};

} // namespace tulvar::db
