#pragma once

#include "platform/db/Connection.h"

namespace tulvar::db {

// While it lives, the statements its connection runs (but batches and the end of a transaction)
// are prepared on the server the first time and run by name afterwards, for as long as the
// session lasts: a work that sends the same few dozen statements again and again, as a booking
// does, is parsed and planned once. A new session prepares them again. Scopes may nest.
class ReusedStatements {
public:
    explicit ReusedStatements(Connection& c);
    ~ReusedStatements();
    ReusedStatements(const ReusedStatements&) = delete;
    ReusedStatements& operator=(const ReusedStatements&) = delete;

private:
    Connection& c_;
};

} // namespace tulvar::db
