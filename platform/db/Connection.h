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

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tulvar::db {

// A database failure, with the server's message and its SQLSTATE so that callers can react
// to the kind of failure (a duplicate key, a serialization failure between stations, …).
class Error : public tulvar::Failure {
public:
    Error(const QString& message, QString sqlState, const QString& details = QString());
    const QString& sqlState() const { return sqlState_; }

    bool isUniqueViolation() const { return sqlState_ == QLatin1String("23505"); }
    bool isSerializationFailure() const { return sqlState_ == QLatin1String("40001"); }
    bool isDeadlock() const { return sqlState_ == QLatin1String("40P01"); }
    bool isDuplicateTable() const { return sqlState_ == QLatin1String("42P07"); }
    bool isUndefinedTable() const { return sqlState_ == QLatin1String("42P01"); }
    bool isQueryCanceled() const { return sqlState_ == QLatin1String("57014"); }
    bool isConnectionFailure() const { return sqlState_.startsWith(QLatin1String("08")); }
    // Worth running the whole transaction again.
    bool isRetryable() const { return isSerializationFailure() || isDeadlock(); }

private:
    QString sqlState_;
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
    std::optional<QDateTime> timestamp(int row, const QString& col) const { return timestamp(row, need(col)); }
    // A flag: "S"/"N" (any case) of older columns or a BOOLEAN ("t"/"f"); nothing for a null.
    std::optional<bool> flag(int row, int col) const;
    std::optional<bool> flag(int row, const QString& col) const { return flag(row, need(col)); }
    std::optional<QByteArray> bytes(int row, int col) const;
    std::optional<QByteArray> bytes(int row, const QString& col) const { return bytes(row, need(col)); }

    // Convenience for the common "one value" query.
    qint64 integerOr(int row, const QString& col, qint64 def) const { return integer(row, col).value_or(def); }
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
};

enum class Isolation { ReadCommitted, RepeatableRead, Serializable };

// The one PostgreSQL connection of a program (or a second one, to another store's server).
// Auto-commit: each statement commits on its own unless a Transaction is open.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with client encoding LATIN1. Throws Error on failure.
    void open(const ConnectionSettings& settings);
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return settings_; }

    // One statement with named parameters, sent as server-side parameters.
    Result exec(const QString& sql, const Params& params = {});
    // Several statements in one text, without parameters: the server runs them as one
    // implicit transaction, so a failing statement leaves nothing of the batch applied.
    Result execBatch(const QString& sql);

    // Inside a transaction block (a Transaction open, or a BEGIN of a caller's own)?
    bool inTransaction() const;
    // PostgreSQL's server version number (150004 …).
    int serverVersion() const;

    // The text's parameters rewritten to $n, in order of first appearance; exposed for tests.
    struct Prepared {
        QByteArray sql;
        QStringList names;
    };
    static Prepared prepare(const QString& sql);

private:
    friend class Transaction;
    Result run(const QString& sql, const Params& params, bool batch);
    pg_conn* conn_ = nullptr;
    ConnectionSettings settings_;
    int transactionDepth_ = 0;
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
    Connection& c_;
    bool active_ = false;
    QString savepoint_;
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
