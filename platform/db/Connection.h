#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tulvar::db {

// A database failure. message() is what the user reads, in Portuguese, chosen by the kind of
// failure (a duplicate key, a conflict between stations, a lost connection, …); details() keeps
// the server's own text and SQLSTATE for the error box; sqlState() lets callers react to the kind.
class Error : public tulvar::Failure {
public:
    Error(const QString& message, QString sqlState, const QString& details = QString());
    // A failure the server reported: the message by its SQLSTATE (an unknown one as
    // "Erro no banco de dados: " + the server's text), the server's text in details().
    static Error fromServer(const QString& sqlState, const QString& primary,
                            const QString& detail = QString(), const QString& hint = QString());

    const QString& sqlState() const { return sqlState_; }
    // The server's own message with its detail line, as it wrote it (in English); empty for a
    // failure of this layer or of the connection.
    const QString& serverMessage() const { return serverMessage_; }

    bool isUniqueViolation() const { return sqlState_ == QLatin1String("23505"); }
    bool isSerializationFailure() const { return sqlState_ == QLatin1String("40001"); }
    bool isDeadlock() const { return sqlState_ == QLatin1String("40P01"); }
    bool isDuplicateTable() const { return sqlState_ == QLatin1String("42P07"); }
    bool isUndefinedTable() const { return sqlState_ == QLatin1String("42P01"); }
    bool isQueryCanceled() const { return sqlState_ == QLatin1String("57014"); }
    bool isLockNotAvailable() const { return sqlState_ == QLatin1String("55P03"); }
    // The connection is gone or could not be made: class 08, and the server's own farewells
    // (shut down by an administrator or after a crash, not accepting connections, database dropped,
    // idle session ended).
    bool isConnectionFailure() const;
    // Worth running the whole transaction again.
    bool isRetryable() const { return isSerializationFailure() || isDeadlock(); }

private:
    QString sqlState_;
    QString serverMessage_;
};

// Named parameters of a statement (":pCod" in the text, "pCod" here). Values cross as text:
// QString, integers, bool, Decimal, QDate, QTime, QDateTime, QByteArray (bytea); a null or
// invalid QVariant is SQL NULL. Binary floating point is refused.
using Params = QList<QPair<QString, QVariant>>;

// One result of a statement; owns and frees itself, movable only.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* res);
    ~Result();
    Result(Result&& o) noexcept;
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const;
    int columns() const;
    bool isEmpty() const { return rows() == 0; }
    // Rows changed by an INSERT/UPDATE/DELETE.
    qint64 affected() const;

    QString columnName(int col) const;
    QStringList columnNames() const;
    // Column index by name without regard to case, or -1.
    int column(const QString& name) const;
    // The column's data type as the server's catalogue numbers it (pg_type oid: 23 integer,
    // 1043 varchar, 1700 numeric, 1082 date, …); known also for a result without rows.
    unsigned int columnType(int col) const;

    bool isNull(int row, int col) const;
    bool isNull(int row, const QString& col) const { return isNull(row, need(col)); }

    // Text getters: a null reads as an empty text.
    QString text(int row, int col) const;
    QString text(int row, const QString& col) const { return text(row, need(col)); }
    // Typed getters: nothing for a null.
    std::optional<qint64> integer(int row, int col) const;
    std::optional<qint64> integer(int row, const QString& col) const { return integer(row, need(col)); }
    std::optional<Decimal> decimal(int row, int col) const;
    std::optional<Decimal> decimal(int row, const QString& col) const { return decimal(row, need(col)); }
    std::optional<QDate> date(int row, int col) const;
    std::optional<QDate> date(int row, const QString& col) const { return date(row, need(col)); }
    std::optional<QTime> time(int row, int col) const;
    std::optional<QTime> time(int row, const QString& col) const { return time(row, need(col)); }
    std::optional<QDateTime> timestamp(int row, int col) const;
    std::optional<QDateTime> timestamp(int row, const QString& col) const {
        return timestamp(row, need(col));
    }
    // A flag: "S"/"N" (any case) of older columns or a BOOLEAN ("t"/"f"); nothing for a null.
    std::optional<bool> flag(int row, int col) const;
    std::optional<bool> flag(int row, const QString& col) const { return flag(row, need(col)); }
    std::optional<QByteArray> bytes(int row, int col) const;
    std::optional<QByteArray> bytes(int row, const QString& col) const { return bytes(row, need(col)); }

    // Convenience for the common "one value" query.
    qint64 integerOr(int row, const QString& col, qint64 def) const {
        return integer(row, col).value_or(def);
    }
    Decimal decimalOr(int row, const QString& col, const Decimal& def = Decimal()) const {
        return decimal(row, col).value_or(def);
    }

private:
    int need(const QString& name) const;
    void checkCell(int row, int col) const;
    pg_result* res_ = nullptr;
};

struct ConnectionSettings {
    QString host;     // empty: libpq's default (local socket or PGHOST)
    QString database; // empty: libpq's default
    QString user;
    QString password;
    int port = 5432;
    QString applicationName = QStringLiteral("Tulvar");
    // How long a statement waits for a lock another station holds before it gives up with "lock
    // not available" (55P03) and changes nothing: the session's lock_timeout. 0 waits for ever.
    int lockTimeoutMs = 10000;
};

enum class Isolation { ReadCommitted, RepeatableRead, Serializable };

// The one PostgreSQL connection of a program (or a second one, to another store's server).
// Auto-commit: each statement commits on its own unless a Transaction is open.
//
// The connection survives the server. Before a statement is sent the connection is checked
// (libpq's state and whatever the server left on the socket: its farewell when it shut the
// session down, the end of the stream); a connection found dead outside a transaction is opened
// again, with the settings the before-connect hook gives, and the statement is sent to the new
// session. Only a statement that never left the program is sent again: a connection lost after
// the statement was sent reports the failure, since the server may have applied it. A connection
// lost inside a transaction (a Transaction or a BEGIN of the caller's) fails the statement,
// and every statement until the last Transaction guard is gone, with "nothing was saved"; the
// statement after that reconnects. While the server stays away each statement fails within a
// couple of seconds with one message and the program goes on by itself when it is back.
//
// A new session has lost what lived in the old one: temporary tables, session advisory locks,
// prepared statements, settings a caller SET itself. generation() tells sessions apart, so that
// their owners make them again; a SessionHold keeps the connection from being opened again
// while such a thing is in use.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with client encoding LATIN1, ISO dates and the settings' lock wait. Throws Error.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return settings_; }

    // Works out the settings before every reconnect (the data module reads the command line and
    // BD.ini again). Without one, a reconnect uses the settings of the last open. What it throws
    // reaches the statement's caller.
    using BeforeConnect = std::function<ConnectionSettings()>;
    void setBeforeConnect(BeforeConnect hook) { beforeConnect_ = std::move(hook); }

    // The session in use: grows by one at every open and every reconnect.
    quint64 generation() const { return generation_; }

    // One statement with named parameters, sent as server-side parameters.
    Result exec(const QString& sql, const Params& params = {});
    // Several statements in one text, without parameters: the server runs them as one
    // implicit transaction, so a failing statement leaves nothing of the batch applied.
    Result execBatch(const QString& sql);

    // Rows streamed into `table` by COPY FROM STDIN, each value in the column's text form and
    // none for a null: many rows in one statement, for reloading a whole table. A row the table
    // refuses fails the statement (thrown as exec() does) and nothing of it is stored. Not inside a
    // Pipeline. Returns the rows stored.
    using CopyRow = QList<std::optional<QString>>;
    qint64 copyIn(const QString& table, const QStringList& columns, const QList<CopyRow>& rows);

    // Inside a transaction block (a Transaction open, or a BEGIN of a caller's own)?
    bool inTransaction() const;
    // PostgreSQL's server version number (150004 …).
    int serverVersion() const;

    // After a failure has been reported at the event loop: a transaction block that the failed
    // work left open or failed (a BEGIN of its own without its COMMIT) is rolled back, so that the
    // next statements neither run inside it nor are refused by it. A transaction that a live
    // Transaction guard owns (a box or a timer in a nested event loop while a booking is open) is
    // left to that guard, which rolls it back as it unwinds. Never throws, never reconnects.
    void recoverAfterFailure() noexcept;

    // The text's parameters rewritten to $n, in order of first appearance; exposed for tests.
    struct Prepared {
        QByteArray sql;
        QStringList names;
    };
    static Prepared prepare(const QString& sql);

private:
    friend class Transaction;
    friend class SessionHold;
    Result run(const QString& sql, const Params& params, bool batch, bool ending = false);
    void connect(const ConnectionSettings& s, int timeoutSeconds);
    void drop();
    bool alive();
    void ensureSession();
    void reconnect();
    void noteLoss(const QString& why = QString());
    bool mustNotReconnect() const { return transactionDepth_ > 0 || sessionInBlock_ || holds_ > 0; }
    [[noreturn]] void lost(bool sent, bool ending);
    static void onNotice(void* self, const pg_result* notice);

    pg_conn* conn_ = nullptr;
    ConnectionSettings settings_;
    BeforeConnect beforeConnect_;
    bool wanted_ = false;         // opened by the program and not closed: reconnect when lost
    bool sessionInBlock_ = false; // the server's session was inside a transaction block
    bool farewell_ = false;       // the server said it is ending the session
    QString lossText_;            // what libpq or the server said when the session was lost
    quint64 generation_ = 0;
    int transactionDepth_ = 0;
    int holds_ = 0;
};

// While it lives, the connection is not opened again behind its owner's back: what the owner
// keeps in the session (a session advisory lock, a temporary table, a SET) would be gone in a
// new one. A connection lost meanwhile fails every statement until the hold ends.
class SessionHold {
public:
    explicit SessionHold(Connection& c) : c_(c) { ++c_.holds_; }
    ~SessionHold() { --c_.holds_; }
    SessionHold(const SessionHold&) = delete;
    SessionHold& operator=(const SessionHold&) = delete;

private:
    Connection& c_;
};

// A booking transaction: sets the isolation level, begins, locks the tables named, and rolls
// back unless commit() was called. Nested guards use savepoints.
class Transaction {
public:
    explicit Transaction(Connection& c, Isolation level = Isolation::Serializable);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // LOCK TABLE … IN <mode> MODE, e.g. lock({"vendas1","vendas2"}, "ACCESS EXCLUSIVE").
    void lock(const QStringList& tables, const QString& mode = QStringLiteral("ACCESS EXCLUSIVE"));
    void commit();
    void rollback();
    bool isActive() const { return active_; }

private:
    void leave();
    Connection& c_;
    bool active_ = false;
    QString savepoint_;
    quint64 generation_ = 0;
};

// A table or column name written into SQL text. Only plain names ([A-Za-z_][A-Za-z0-9_]*) are
// accepted; they are lower-cased, as the database keeps every unquoted name, and quoted.
QString identifier(const QString& name);
// The per-station work table "<prefix>_<station>" ("TmpVendas1", "3" -> "tmpvendas1_3"), quoted.
// The station number is accepted only as digits.
QString stationTable(const QString& prefix, const QString& station);

// Text made fit for a LATIN1 connection: characters outside Latin-1 become their plain
// equivalent (dashes, quotes, ellipsis, …) or "?".
QByteArray toLatin1(const QString& text);

} // namespace tulvar::db
