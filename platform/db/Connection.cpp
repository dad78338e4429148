#include "platform/db/Connection.h"

#include <QHash>
#include <QRegularExpression>

#include <libpq-fe.h>

namespace tulvar::db {

// ---------------------------------------------------------------- text

namespace {
QString plainEquivalent(char32_t c) {
    switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        return QStringLiteral("-");
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x02BC:
        return QStringLiteral("'");
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
        return QStringLiteral("\"");
    case 0x2026: return QStringLiteral("...");
    case 0x2022: case 0x2023: case 0x2043: return QStringLiteral("-");
    case 0x20AC: return QStringLiteral("EUR");
    case 0x2122: return QStringLiteral("TM");
    case 0x0152: return QStringLiteral("OE");
    case 0x0153: return QStringLiteral("oe");
    case 0x2039: return QStringLiteral("<");
    case 0x203A: return QStringLiteral(">");
    case 0x02C6: return QStringLiteral("^");
    case 0x02DC: return QStringLiteral("~");
    case 0x2002: case 0x2003: case 0x2009: case 0x202F: return QStringLiteral(" ");
    case 0x200B: case 0x200C: case 0x200D: case 0xFEFF: return QString();
    default: return QStringLiteral("?");
    }
}
} // namespace

QByteArray toLatin1(const QString& input) {
    bool plain = true;
    for (QChar ch : input)
        if (ch.unicode() > 0xFF) {
            plain = false;
            break;
        }
    if (plain)
        return input.toLatin1();
    const QString text = input.normalized(QString::NormalizationForm_C);
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        if (c <= 0xFF) {
            out += QChar(char16_t(c));
            continue;
        }
        QString mapped = plainEquivalent(c);
        if (mapped == u"?") {
            // A letter with a diacritic Latin-1 lacks keeps its base letter ("ă" -> "a").
            const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
            if (!decomposed.isEmpty() && decomposed[0].unicode() <= 0xFF && decomposed[0].isLetter())
                mapped = decomposed.left(1);
        }
        out += mapped;
    }
    return out.toLatin1();
}

// ---------------------------------------------------------------- errors

Error::Error(const QString& message, QString sqlState, const QString& details)
    : tulvar::Failure(message, details), sqlState_(std::move(sqlState)) {}

namespace {
Error errorFrom(pg_result* res, pg_conn* conn) {
    QString state = QString::fromLatin1(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr);
    QString msg;
    if (res) {
        msg = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
        const QString detail = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL));
        if (!detail.isEmpty())
            msg += u'\n' + detail;
    }
    if (msg.isEmpty())
        msg = QString::fromLatin1(conn ? PQerrorMessage(conn) : "").trimmed();
    if (state.isEmpty() && conn && PQstatus(conn) != CONNECTION_OK)
        state = QStringLiteral("08006");
    return Error(msg, state);
}

void ignoreNotice(void*, const char*) {}
} // namespace

// ---------------------------------------------------------------- results

Result::Result(pg_result* res) : res_(res) {}
Result::~Result() {
    if (res_)
        PQclear(res_);
}
Result::Result(Result&& o) noexcept : res_(o.res_) { o.res_ = nullptr; }
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        if (res_)
            PQclear(res_);
        res_ = o.res_;
        o.res_ = nullptr;
    }
    return *this;
}

int Result::rows() const { return res_ ? PQntuples(res_) : 0; }
int Result::columns() const { return res_ ? PQnfields(res_) : 0; }

qint64 Result::affected() const {
    if (!res_)
        return 0;
    return QByteArray(PQcmdTuples(res_)).toLongLong();
}

QString Result::columnName(int col) const { return QString::fromLatin1(PQfname(res_, col)); }

QStringList Result::columnNames() const {
    QStringList r;
    for (int i = 0; i < columns(); ++i)
        r << columnName(i);
    return r;
}

int Result::column(const QString& name) const {
    for (int i = 0; i < columns(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

unsigned int Result::columnType(int col) const {
    if (!res_ || col < 0 || col >= columns())
        throw Error(QStringLiteral("Coluna %1 fora do resultado").arg(col), QString());
    return PQftype(res_, col);
}

int Result::need(const QString& name) const {
    const int c = column(name);
    if (c < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado no resultado").arg(name), QString());
    return c;
}

void Result::checkCell(int row, int col) const {
    if (!res_ || row < 0 || row >= rows() || col < 0 || col >= columns())
        throw Error(QStringLiteral("Linha %1, coluna %2 fora do resultado").arg(row).arg(col), QString());
}

bool Result::isNull(int row, int col) const {
    checkCell(row, col);
    return PQgetisnull(res_, row, col) == 1;
}

QString Result::text(int row, int col) const {
    checkCell(row, col);
    return QString::fromLatin1(PQgetvalue(res_, row, col), PQgetlength(res_, row, col));
}

std::optional<qint64> Result::integer(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok)
        return v;
    if (auto d = Decimal::parse(t))
        return d->toInt64(Rounding::Truncate);
    throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é um número inteiro").arg(t, columnName(col)), QString());
}

std::optional<Decimal> Result::decimal(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    if (auto d = Decimal::parse(t))
        return d;
    throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é um número").arg(t, columnName(col)), QString());
}

std::optional<QDate> Result::date(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é uma data").arg(t, columnName(col)), QString());
    return d;
}

namespace {
QTime parseTime(const QString& t) {
    // "HH:mm:ss", "HH:mm:ss.ffffff", possibly followed by a zone offset.
    static const QRegularExpression re(QStringLiteral("^(\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return QTime();
    int ms = 0;
    if (!m.captured(4).isEmpty())
        ms = QString(m.captured(4) + QStringLiteral("000")).left(3).toInt();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
}
} // namespace

std::optional<QTime> Result::time(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    const QTime v = parseTime(t);
    if (!v.isValid())
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é uma hora").arg(t, columnName(col)), QString());
    return v;
}

std::optional<QDateTime> Result::timestamp(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    const QTime tm = t.size() > 11 ? parseTime(t.mid(11)) : QTime(0, 0);
    if (!d.isValid() || !tm.isValid())
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é data e hora").arg(t, columnName(col)), QString());
    return QDateTime(d, tm);
}

std::optional<bool> Result::flag(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col).trimmed().toUpper();
    return t == u"S" || t == u"T" || t == u"TRUE" || t == u"1" || t == u"Y";
}

std::optional<QByteArray> Result::bytes(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    size_t len = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res_, row, col)), &len);
    if (!raw)
        throw Error(QStringLiteral("Valor binário inválido no campo %1").arg(columnName(col)), QString());
    QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(len));
    PQfreemem(raw);
    return out;
}

// ---------------------------------------------------------------- connection

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const ConnectionSettings& s) {
    close();
    settings_ = s;
    std::vector<QByteArray> keys, values;
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys.emplace_back(k);
            values.push_back(v.toUtf8());
        }
    };
    add("host", s.host);
    add("port", QString::number(s.port));
    add("dbname", s.database);
    add("user", s.user);
    add("password", s.password);
    add("application_name", s.applicationName);
    add("client_encoding", QStringLiteral("LATIN1"));
    add("options", QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres"));
    add("connect_timeout", QStringLiteral("10"));
    std::vector<const char*> k, v;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    conn_ = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = conn_ ? QString::fromLocal8Bit(PQerrorMessage(conn_)).trimmed() : QString();
        close();
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados: %1").arg(msg), QStringLiteral("08001"));
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
    transactionDepth_ = 0;
}

void Connection::close() {
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    transactionDepth_ = 0;
}

bool Connection::isOpen() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool Connection::inTransaction() const {
    if (!conn_)
        return false;
    const auto st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

int Connection::serverVersion() const { return conn_ ? PQserverVersion(conn_) : 0; }

Connection::Prepared Connection::prepare(const QString& sql) {
    Prepared p;
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    auto isIdentStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isIdentChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // quoted text, quoted identifiers
        if (c == u'\'' || c == u'"') {
            const bool escapes = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                                 (i < 2 || !isIdentChar(sql[i - 2]));
            qsizetype j = i + 1;
            while (j < n) {
                if (escapes && sql[j] == u'\\') {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'$') {
            // dollar quoting: $tag$ … $tag$
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j]) && !sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == u'$' && (i == 0 || !isIdentChar(sql[i - 1]))) {
                const QString tag = sql.mid(i, j - i + 1);
                qsizetype end = sql.indexOf(tag, j + 1);
                end = end < 0 ? n : end + tag.size();
                out += sql.mid(i, end - i);
                i = end;
                continue;
            }
        }
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') { // a cast
                out += QStringLiteral("::");
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isIdentChar(sql[j]))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                qsizetype idx = -1;
                for (qsizetype k = 0; k < p.names.size(); ++k)
                    if (p.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                        idx = k;
                        break;
                    }
                if (idx < 0) {
                    p.names << name;
                    idx = p.names.size() - 1;
                }
                out += u'$' + QString::number(idx + 1);
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    p.sql = toLatin1(out);
    return p;
}

namespace {
struct Bound {
    QByteArray text;
    bool null = false;
    bool binary = false;
};

Bound bind(const QString& name, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {QByteArray(), true, false};
    const int type = v.userType();
    if (type == qMetaTypeId<Decimal>())
        return {v.value<Decimal>().toString().toLatin1()};
    switch (type) {
    case QMetaType::Bool:
        return {v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false")};
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return {QByteArray::number(v.toLongLong())};
    case QMetaType::ULongLong:
        return {QByteArray::number(v.toULongLong())};
    case QMetaType::Double: case QMetaType::Float:
        throw Error(QStringLiteral("Parâmetro :%1 em ponto flutuante binário; use Decimal").arg(name), QString());
    case QMetaType::QDate:
        return {v.toDate().toString(Qt::ISODate).toLatin1()};
    case QMetaType::QTime:
        return {v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()};
    case QMetaType::QDateTime:
        return {v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()};
    case QMetaType::QByteArray:
        return {v.toByteArray(), false, true};
    case QMetaType::QString:
        return {toLatin1(v.toString())};
    default:
        if (v.canConvert<QString>())
            return {toLatin1(v.toString())};
        throw Error(QStringLiteral("Parâmetro :%1 de tipo não suportado").arg(name), QString());
    }
}
} // namespace

Result Connection::exec(const QString& sql, const Params& params) { return run(sql, params, false); }

Result Connection::execBatch(const QString& sql) { return run(sql, {}, true); }

Result Connection::run(const QString& sql, const Params& params, bool batch) {
    if (!conn_)
        throw Error(QStringLiteral("Sem conexão com o banco de dados"), QStringLiteral("08003"));
    if (PQstatus(conn_) != CONNECTION_OK)
        throw Error(QStringLiteral("A conexão com o banco de dados foi perdida"), QStringLiteral("08006"));
    pg_result* res = nullptr;
    if (batch) {
        res = PQexec(conn_, toLatin1(sql).constData());
    } else {
        const Prepared p = prepare(sql);
        std::vector<Bound> bound;
        bound.reserve(p.names.size());
        for (const QString& name : p.names) {
            const QPair<QString, QVariant>* found = nullptr;
            for (const auto& kv : params)
                if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
                    found = &kv;
            if (!found)
                throw Error(QStringLiteral("Parâmetro :%1 sem valor").arg(name), QString());
            bound.push_back(bind(name, found->second));
        }
        for (const auto& kv : params) {
            bool used = false;
            for (const QString& name : p.names)
                used = used || name.compare(kv.first, Qt::CaseInsensitive) == 0;
            if (!used)
                throw Error(QStringLiteral("Parâmetro :%1 não existe no comando").arg(kv.first), QString());
        }
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
        std::vector<unsigned int> types;
        for (const Bound& b : bound) {
            values.push_back(b.null ? nullptr : b.text.constData());
            lengths.push_back(int(b.text.size()));
            formats.push_back(b.binary ? 1 : 0);
            types.push_back(b.binary ? 17u /* bytea */ : 0u);
        }
        res = PQexecParams(conn_, p.sql.constData(), int(bound.size()), types.data(), values.data(), lengths.data(),
                           formats.data(), 0);
    }
    if (!res)
        throw errorFrom(nullptr, conn_);
    const auto st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
        Error e = errorFrom(res, conn_);
        PQclear(res);
        throw e;
    }
    return Result(res);
}

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Connection& c, Isolation level) : c_(c) {
    if (c_.transactionDepth_ == 0 && !c_.inTransaction()) {
        const char* iso = level == Isolation::Serializable     ? "SERIALIZABLE"
                          : level == Isolation::RepeatableRead ? "REPEATABLE READ"
                                                               : "READ COMMITTED";
        c_.exec(QStringLiteral("BEGIN ISOLATION LEVEL ") + QLatin1String(iso));
    } else {
        savepoint_ = QStringLiteral("tulvar_sp%1").arg(c_.transactionDepth_ + 1);
        c_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    ++c_.transactionDepth_;
    active_ = true;
}

Transaction::~Transaction() {
    if (active_) {
        try {
            rollback();
        } catch (...) {
            // The connection may be gone; the server then discards the transaction itself.
        }
    }
}

void Transaction::lock(const QStringList& tables, const QString& mode) {
    static const QStringList modes = {
        QStringLiteral("ACCESS SHARE"),     QStringLiteral("ROW SHARE"),
        QStringLiteral("ROW EXCLUSIVE"),    QStringLiteral("SHARE UPDATE EXCLUSIVE"),
        QStringLiteral("SHARE"),            QStringLiteral("SHARE ROW EXCLUSIVE"),
        QStringLiteral("EXCLUSIVE"),        QStringLiteral("ACCESS EXCLUSIVE")};
    const QString m = mode.trimmed().toUpper();
    if (!modes.contains(m))
        throw Error(QStringLiteral("Modo de bloqueio inválido: %1").arg(mode), QString());
    if (tables.isEmpty())
        return;
    QStringList names;
    for (const QString& t : tables)
        names << identifier(t);
    c_.exec(QStringLiteral("LOCK TABLE ") + names.join(QStringLiteral(", ")) + QStringLiteral(" IN ") + m +
            QStringLiteral(" MODE"));
}

void Transaction::commit() {
    if (!active_)
        throw Error(QStringLiteral("Transação já encerrada"), QString());
    active_ = false;
    --c_.transactionDepth_;
    if (savepoint_.isEmpty())
        c_.exec(QStringLiteral("COMMIT"));
    else
        c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
}

void Transaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    --c_.transactionDepth_;
    if (!c_.isOpen())
        return;
    if (savepoint_.isEmpty()) {
        c_.exec(QStringLiteral("ROLLBACK"));
    } else {
        c_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
        c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    }
}

// ---------------------------------------------------------------- identifiers

QString identifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = name.trimmed();
    if (!re.match(t).hasMatch() || t.size() > 63)
        throw Error(QStringLiteral("Nome inválido para tabela ou campo: \"%1\"").arg(name), QString());
    return u'"' + t.toLower() + u'"';
}

QString stationTable(const QString& prefix, const QString& station) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString s = station.trimmed();
    if (!digits.match(s).hasMatch())
        throw Error(QStringLiteral("Número de estação inválido: \"%1\"").arg(station), QString());
    return identifier(prefix + u'_' + QString::number(s.toLongLong()));
}

} // namespace tulvar::db
