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

// While it lives, a statement its connection runs by name (one a ReusedStatements scope
// prepared) runs with the server's generic plan, made once for any values, instead of a plan
// made again for each run's values: for a read whose best plan does not depend on its values (a
// page read along an index in its order, whatever the range), which the server would otherwise
// plan afresh at every run. The setting is that statement's alone: set before it and reset after
// it in the same round trip, and undone with the statement when it fails; unnamed statements,
// and those queued in a Pipeline, are planned as always, as are all on a server older than
// PostgreSQL 12, which has no such setting. Scopes may nest.
class GenericPlans {
public:
    explicit GenericPlans(Connection& c);
    ~GenericPlans();
    GenericPlans(const GenericPlans&) = delete;
    GenericPlans& operator=(const GenericPlans&) = delete;

private:
    Connection& c_;
};

} // namespace tulvar::db
