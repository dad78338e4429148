#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <memory>

namespace tulvar::test {

// Where the test command's throwaway cluster listens (TULVAR_TEST_PGHOST, _PGPORT, _PGUSER).
db::ConnectionSettings serverSettings(const QString& database = QStringLiteral("postgres"));
// The template that the set-up step brought to the current schema.
QString templateName();

// A database of the test's own, cloned from the template and dropped at the end.
class TestDatabase {
public:
    // `fromTemplate` false: an empty LATIN1 database instead of a clone.
    explicit TestDatabase(bool fromTemplate = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    db::ConnectionSettings settings() const { return serverSettings(name_); }
    // A new connection of its own to this database.
    std::unique_ptr<db::Connection> connect() const;
    // The test's main connection, opened on first use.
    db::Connection& conn();

private:
    QString name_;
    std::unique_ptr<db::Connection> main_;
};

// Runs a statement on the server's maintenance database (CREATE/DROP DATABASE).
void adminExec(const QString& sql);

// The server process of a connection's session.
qint64 backendPid(db::Connection& c);
// Ends a session's server process, as an administrator or a restart does, and waits until it
// is gone, so that what it left on the session's socket has arrived.
void terminateBackend(qint64 pid);

} // namespace tulvar::test
