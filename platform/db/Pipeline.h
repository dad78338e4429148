#pragma once

#include "platform/db/Connection.h"

#include <optional>
#include <utility>
#include <vector>

namespace tulvar::db {

// What a connection has sent since it was made: the statements the server ran and the answers the
// program waited for (one round trip each, however many statements it covered).
struct Traffic {
    quint64 statements = 0;
    quint64 roundTrips = 0;
};
Traffic traffic(const Connection& c);

// Statements sent one after the other without waiting for each answer: queue() sends a statement,
// sync() waits for the answers of all queued since the last sync in one round trip. For statements
// whose answers the next does not need, inside a Transaction made before or after the Pipeline (its
// BEGIN, and its COMMIT, go with the statements queued). The first one that fails skips those after
// it up to the sync, and sync() throws its error as exec() would, after every answer is in; the
// transaction's guard then rolls it back. A connection lost meanwhile fails as a statement lost
// inside a transaction. While a Pipeline lives, exec() is a queue() and a sync(): its answer and
// those of the statements queued before it in one round trip; a batch waits for the statements
// queued and runs on its own. One Pipeline at a time on a connection.
class Pipeline {
public:
    explicit Pipeline(Connection& c);
    // Leaves pipeline mode; answers not collected yet are read and dropped.
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    void queue(const QString& sql, const Params& params = {});
    // The queued statements' results, in order.
    std::vector<Result> sync();
    int queued() const;

private:
    Connection& c_;
};

// A statement and its parameters, as exec() takes them.
using Read = std::pair<QString, Params>;

// Reads that the code further on makes one after the other, sent ahead together in one round trip
// (in a Pipeline of their own, outside any transaction): while a ReadAhead lives, an exec() of the
// very text and parameters of one of them gets its answer without asking the server, once. When
// any of them fails nothing is kept, so each exec() meets its own failure as it would have.
class ReadAhead {
public:
    ReadAhead(Connection& c, const std::vector<Read>& reads);
    // Answers nobody asked for are dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    Connection& c_;
};

// A statement whose answer nobody reads: while a Pipeline is open it is queued behind the others
// and its failure comes with the next answer waited for, failing the transaction as exec() would
// have; otherwise it runs at once as exec().
void execLater(Connection& c, const QString& sql, const Params& params = {});
// A Pipeline is open on the connection.
bool pipelined(const Connection& c);
// The statements queued so far leave for the server now, without waiting for their answers: the
// server runs them while the program goes on (a row lock among them is asked for at once, not at
// the next answer waited for). Their failures still come with that answer. Outside a pipeline it
// does nothing.
void sendQueued(Connection& c);

// A statement whose answer the code further on reads with an exec() of the very same text and
// parameters: while a Pipeline is open it is queued behind the others now, so that its answer
// comes with the next answer waited for, and that exec() takes it from memory, once (waiting for
// it then if it has not come yet). Its failure fails the transaction at that sync as exec() would
// have. Answers nobody asked for are dropped with the Pipeline. Outside a pipeline it sends
// nothing: the exec() runs it where it stands.
void sendAhead(Connection& c, const QString& sql, const Params& params = {});
inline void sendAhead(Connection& c, const Read& r) {
    sendAhead(c, r.first, r.second);
}

// The answer of a statement sent ahead (sendAhead) with this very text and parameters, once:
// waited for when it has not come yet (its failure thrown as exec() would). Nothing when no such
// statement was sent ahead or its answer was taken already: unlike exec() it never runs the
// statement, so that a write sent ahead inside a transaction is never made again outside it. For
// the answers of a transaction's last statements, read once its COMMIT went with them.
std::optional<Result> takeSentAhead(Connection& c, const QString& sql, const Params& params = {});
inline std::optional<Result> takeSentAhead(Connection& c, const Read& r) {
    return takeSentAhead(c, r.first, r.second);
}

// Statements whose answers are all wanted, one after the other: while a Pipeline is open they are
// queued behind the statements queued already and every answer comes in one round trip (the first
// failure thrown once all are in, as sync() does); otherwise each runs as exec(). Their results,
// in order.
std::vector<Result> execTogether(Connection& c, const std::vector<Read>& statements);

// Transaction::lock()'s statement sent as execLater(): while a Pipeline is open, the tables are
// locked with the next answer waited for, and a lock not granted (a time-out, a deadlock) fails
// that answer as lock() would have failed. For the first statements of a transaction on `c`.
void lockLater(Connection& c, const QStringList& tables,
               const QString& mode = QStringLiteral("ACCESS EXCLUSIVE"));

} // namespace tulvar::db
