#include "platform/db/Connection.h"

#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"
#include "platform/db/SessionMemo.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include <libpq-fe.h>

namespace tulvar::db {

// ---------------------------------------------------------------- text

namespace {
QString plainEquivalent(char32_t c) {
    switch (c) {
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return QStringLiteral("-");
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
        return QStringLiteral("'");
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return QStringLiteral("\"");
    case 0x2026:
        return QStringLiteral("...");
    case 0x2022:
    case 0x2023:
    case 0x2043:
        return QStringLiteral("-");
    case 0x20AC:
        return QStringLiteral("EUR");
    case 0x2122:
        return QStringLiteral("TM");
    case 0x0152:
        return QStringLiteral("OE");
    case 0x0153:
        return QStringLiteral("oe");
    case 0x2039:
        return QStringLiteral("<");
    case 0x203A:
        return QStringLiteral(">");
    case 0x02C6:
        return QStringLiteral("^");
    case 0x02DC:
        return QStringLiteral("~");
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x202F:
        return QStringLiteral(" ");
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0xFEFF:
        return QString();
    default:
        return QStringLiteral("?");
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

namespace {
const QString kLeadErro = QStringLiteral("Erro no banco de dados: ");
const QString kSemConexao = QStringLiteral("Não há conexão com o banco de dados.");
const QString kServidorInacessivel = QStringLiteral(
    "Não foi possível conectar ao banco de dados. Verifique se o servidor está ligado e acessível "
    "pela rede e tente novamente.");
const QString kPerdidaNaTransacao = QStringLiteral(
    "A conexão com o banco de dados foi perdida durante a gravação. Nada foi gravado; tente novamente.");
const QString kPerdidaIncerta = QStringLiteral(
    "A conexão com o banco de dados foi perdida durante a operação, que pode ter sido concluída "
    "ou não. Confira os dados antes de repeti-la.");
const QString kPerdidaNaSessao = QStringLiteral(
    "A conexão com o banco de dados foi perdida e a operação foi interrompida. Tente novamente.");
const QString kConflito =
    QStringLiteral("Outra estação alterou estes dados ao mesmo tempo. Nada foi gravado; tente novamente.");
const QString kBloqueio = QStringLiteral("Outra estação está gravando estes dados neste momento. Nada foi "
                                         "alterado; tente novamente em instantes.");
const QString kDuplicado = QStringLiteral(
    "Já existe um registro com esta mesma chave (código ou número repetido). Nada foi gravado.");
const QString kCancelado = QStringLiteral("A operação foi cancelada antes de terminar. Nada foi gravado.");

QString messageFor(const QString& state, const QString& primary) {
    if (state == u"40001" || state == u"40P01")
        return kConflito;
    if (state == u"55P03")
        return kBloqueio;
    if (state == u"23505")
        return kDuplicado;
    if (state == u"57014")
        return kCancelado;
    if (state.startsWith(u"08") || state.startsWith(u"57P0"))
        return kPerdidaIncerta;
    return kLeadErro + primary;
}

QString latin1(const char* text) {
    return QString::fromLatin1(text).trimmed();
}
} // namespace

Error::Error(const QString& message, QString sqlState, const QString& details)
    : tulvar::Failure(message, details), sqlState_(std::move(sqlState)) {}

Error Error::fromServer(const QString& sqlState, const QString& primary, const QString& detail,
                        const QString& hint) {
    QString server = primary;
    if (!detail.isEmpty())
        server += u'\n' + detail;
    QString details = server;
    if (!hint.isEmpty())
        details += QStringLiteral("\nDica: ") + hint;
    if (!sqlState.isEmpty())
        details += QStringLiteral("\nSQLSTATE ") + sqlState;
    Error e(messageFor(sqlState, primary), sqlState, details);
    e.serverMessage_ = server;
    return e;
}

bool Error::isConnectionFailure() const {
    return sqlState_.startsWith(QLatin1String("08")) || sqlState_.startsWith(QLatin1String("57P0"));
}

namespace {
// A failed result, or libpq's own complaint when there is none (no SQLSTATE then).
Error errorFrom(const pg_result* res, pg_conn* conn) {
    const QString state = latin1(res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr);
    if (!state.isEmpty())
        return Error::fromServer(state, latin1(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)),
                                 latin1(PQresultErrorField(res, PG_DIAG_MESSAGE_DETAIL)),
                                 latin1(PQresultErrorField(res, PG_DIAG_MESSAGE_HINT)));
    QString text = latin1(res ? PQresultErrorMessage(res) : nullptr);
    if (text.isEmpty())
        text = latin1(conn ? PQerrorMessage(conn) : nullptr);
    return Error(kLeadErro + text, QString(), text);
}

// A statement that ends the caller's transaction block: lost after it was sent, it may have
// committed.
bool endsBlock(const QString& sql, bool batch) {
    static const QRegularExpression any(QStringLiteral("\\b(COMMIT|END)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (batch)
        return any.match(sql).hasMatch();
    // Every statement is asked: its first word, without a regular expression.
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    for (const QLatin1String w : {QLatin1String("COMMIT"), QLatin1String("END")}) {
        const qsizetype fim = i + w.size();
        if (QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
            (fim >= sql.size() || !(sql[fim].isLetterOrNumber() || sql[fim] == u'_')))
            return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- results

Result::Result(pg_result* res) : res_(res) {}
Result::~Result() {
    if (res_)
        PQclear(res_);
}
Result::Result(Result&& o) noexcept : res_(o.res_) {
    o.res_ = nullptr;
}
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        if (res_)
            PQclear(res_);
        res_ = o.res_;
        o.res_ = nullptr;
    }
    return *this;
}

int Result::rows() const {
    return res_ ? PQntuples(res_) : 0;
}
int Result::columns() const {
    return res_ ? PQnfields(res_) : 0;
}

qint64 Result::affected() const {
    if (!res_)
        return 0;
    return QByteArray(PQcmdTuples(res_)).toLongLong();
}

QString Result::columnName(int col) const {
    return QString::fromLatin1(PQfname(res_, col));
}

QStringList Result::columnNames() const {
    QStringList r;
    for (int i = 0; i < columns(); ++i)
        r << columnName(i);
    return r;
}

int Result::column(const QString& name) const {
    // Compared where libpq keeps the name: a row read field by field asks this many times.
    for (int i = 0; i < columns(); ++i)
        if (name.compare(QLatin1String(PQfname(res_, i)), Qt::CaseInsensitive) == 0)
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
    throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é um número inteiro").arg(t, columnName(col)),
                QString());
}

std::optional<Decimal> Result::decimal(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    if (auto d = Decimal::parse(t))
        return d;
    throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é um número").arg(t, columnName(col)),
                QString());
}

std::optional<QDate> Result::date(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é uma data").arg(t, columnName(col)),
                    QString());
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
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é uma hora").arg(t, columnName(col)),
                    QString());
    return v;
}

std::optional<QDateTime> Result::timestamp(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QString t = text(row, col);
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    const QTime tm = t.size() > 11 ? parseTime(t.mid(11)) : QTime(0, 0);
    if (!d.isValid() || !tm.isValid())
        throw Error(QStringLiteral("Valor \"%1\" do campo %2 não é data e hora").arg(t, columnName(col)),
                    QString());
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
    unsigned char* raw =
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(res_, row, col)), &len);
    if (!raw)
        throw Error(QStringLiteral("Valor binário inválido no campo %1").arg(columnName(col)), QString());
    QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(len));
    PQfreemem(raw);
    return out;
}

// ---------------------------------------------------------------- connection

namespace {
constexpr int kOpenTimeoutSeconds = 10;
// libpq's shortest: a server that is away fails the statement within this, not after a hang.
constexpr int kReconnectTimeoutSeconds = 2;
} // namespace

Connection::Connection() = default;

namespace {

// The statements a connection keeps prepared while a ReusedStatements scope of its owner lives,
// by their text and parameter types, for the session they were prepared in. Kept beside the
// connections rather than in them, so that the class's layout stays as its users know it.
struct Preparadas {
    int escopos = 0;
    int escoposNaRepeticao = 0;
    int escoposGenericos = 0; // GenericPlans scopes
    quint64 sessao = 0;
    QHash<QByteArray, QByteArray> nomes;
    QSet<QByteArray> vistas; // run once in a NaRepeticao scope, not prepared yet
    int criadas = 0;
};
// A session keeps no more than this many; any further statement goes unnamed as before.
constexpr int kMaxPreparadas = 200;
// Texts built with values in them would grow it without end: it starts over past a bound.
constexpr int kMaxVistas = 1000;
QMutex preparadasMutex;
QHash<const Connection*, Preparadas> preparadas;

// A statement queued in a pipeline; one prepared in the same pipeline keeps its key and name
// until its answer is in.
struct Enfileirada {
    QByteArray chave, nome;
    QString guarda; // sent ahead: the ChaveLeitura its answer is kept by
};
// What a Pipeline asks of its connection's run() (the one that speaks to libpq).
enum class Pedido { Nenhum, Entra, Enfileira, Despacha, Sincroniza, Sai };
// Beside each connection too: what it has sent, and its pipeline.
struct Envio {
    Traffic trafego;
    bool pipeline = false;
    Pedido pedido = Pedido::Nenhum;
    std::vector<Enfileirada> fila;
    bool encerra = false; // the statements queued end the transaction block
    std::vector<Result> resultados;
    quint64 memoSessao = 0; // the session the memo was made in
    QHash<QString, QVariant> memo;
    std::vector<std::pair<QString, Result>> adiante; // answers read ahead, by ChaveLeitura
    // Sent ahead inside the open pipeline: the key of the statement being queued, how many queued
    // are waiting for their answer, and the answers come and not yet asked for.
    QString guarda;
    int guardadas = 0;
    std::vector<std::pair<QString, Result>> adianteFila;
};

// What tells one read from another: its text and every parameter's name, type and value.
QString ChaveLeitura(const QString& sql, const Params& params) {
    QString k = sql;
    for (const auto& [nome, valor] : params)
        k += QChar(0x1f) + nome + QChar(0x1e) + QString::number(valor.typeId()) + QChar(0x1e) +
             (valor.isNull() ? QStringLiteral("\\N") : valor.toString());
    return k;
}
QMutex enviosMutex;
std::unordered_map<const Connection*, std::unique_ptr<Envio>> envios;

// Only the connection's own thread uses its entry, which lives as long as the connection.
Envio& EnvioDe(const Connection* c) {
    QMutexLocker l(&enviosMutex);
    std::unique_ptr<Envio>& e = envios[c];
    if (!e)
        e = std::make_unique<Envio>();
    return *e;
}

} // namespace

ReusedStatements::ReusedStatements(Connection& c, Quando quando) : c_(c), quando_(quando) {
    QMutexLocker l(&preparadasMutex);
    Preparadas& p = preparadas[&c_];
    ++(quando_ == Quando::Sempre ? p.escopos : p.escoposNaRepeticao);
}

ReusedStatements::~ReusedStatements() {
    QMutexLocker l(&preparadasMutex);
    auto it = preparadas.find(&c_);
    if (it != preparadas.end())
        --(quando_ == Quando::Sempre ? it->escopos : it->escoposNaRepeticao);
}

GenericPlans::GenericPlans(Connection& c) : c_(c) {
    QMutexLocker l(&preparadasMutex);
    ++preparadas[&c_].escoposGenericos;
}

GenericPlans::~GenericPlans() {
    QMutexLocker l(&preparadasMutex);
    auto it = preparadas.find(&c_);
    if (it != preparadas.end())
        --it->escoposGenericos;
}

Connection::~Connection() {
    close();
    {
        QMutexLocker l(&preparadasMutex);
        preparadas.remove(this);
    }
    QMutexLocker l(&enviosMutex);
    envios.erase(this);
}

void Connection::connect(const ConnectionSettings& s, int timeoutSeconds) {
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
    // Given at connect, these are the session's own defaults: every reconnect restores them and a
    // caller's RESET returns to them. No JIT: the program's statements are built per run and run
    // once, and compiling a report's wide expressions took the server longer (seconds on a busy
    // machine) than running them.
    add("options",
        QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c lock_timeout=%1 -c jit=off")
            .arg(qMax(0, s.lockTimeoutMs)));
    add("connect_timeout", QString::number(timeoutSeconds));
    // A server behind a cut cable answers nothing: without these a statement would wait for the
    // system's TCP timeout (many minutes). Ignored on a local socket.
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("10"));
    add("keepalives_interval", QStringLiteral("5"));
    add("keepalives_count", QStringLiteral("3"));
    add("tcp_user_timeout", QStringLiteral("25000"));
    std::vector<const char*> k, v;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    pg_conn* conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString why = conn ? QString::fromLocal8Bit(PQerrorMessage(conn)).trimmed() : QString();
        if (conn)
            PQfinish(conn);
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados: %1").arg(why),
                    QStringLiteral("08001"), why);
    }
    conn_ = conn;
    PQsetNoticeReceiver(conn_, &Connection::onNotice, this);
    settings_ = s;
    sessionInBlock_ = false;
    farewell_ = false;
    ++generation_;
}

void Connection::onNotice(void* self, const pg_result* notice) {
    // Between statements the server's last words before it ends the session (shut down, the
    // backend terminated) arrive as a notice; the end of the stream may follow only later.
    const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
    const QString state = latin1(PQresultErrorField(notice, PG_DIAG_SQLSTATE));
    const bool fatal = severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0);
    if (fatal || state.startsWith(u"08") || state.startsWith(u"57P0")) {
        auto* c = static_cast<Connection*>(self);
        c->farewell_ = true;
        c->lossText_ = latin1(PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
    }
}

void Connection::open(const ConnectionSettings& s) {
    close();
    settings_ = s;
    connect(s, kOpenTimeoutSeconds);
    wanted_ = true;
}

void Connection::drop() {
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    sessionInBlock_ = false;
    farewell_ = false;
}

void Connection::close() {
    drop();
    wanted_ = false;
    transactionDepth_ = 0;
}

bool Connection::isOpen() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

bool Connection::inTransaction() const {
    if (!conn_)
        return false;
    const auto st = PQtransactionStatus(conn_);
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

int Connection::serverVersion() const {
    return conn_ ? PQserverVersion(conn_) : 0;
}

void Connection::noteLoss(const QString& why) {
    if (!why.isEmpty())
        lossText_ = why;
    else if (!farewell_ && conn_)
        lossText_ = latin1(PQerrorMessage(conn_));
}

bool Connection::alive() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || farewell_)
        return false;
    // Reads, without waiting, whatever the server left on the socket: its farewell (handed to
    // onNotice as the input is parsed), or the end of a stream it closed, seen by the read after
    // the one that brought the farewell.
    for (int read = 0; read < 2 && PQstatus(conn_) == CONNECTION_OK && !farewell_; ++read) {
        PQconsumeInput(conn_);
        PQisBusy(conn_);
    }
    return PQstatus(conn_) == CONNECTION_OK && !farewell_;
}

void Connection::ensureSession() {
    if (!wanted_)
        throw Error(kSemConexao, QStringLiteral("08003"));
    if (alive())
        return;
    noteLoss();
    if (mustNotReconnect())
        lost(false, false);
    reconnect();
}

void Connection::reconnect() {
    drop();
    const ConnectionSettings s = beforeConnect_ ? beforeConnect_() : settings_;
    try {
        connect(s, kReconnectTimeoutSeconds);
    } catch (const Error& e) {
        throw Error(kServidorInacessivel, e.sqlState(), e.details());
    }
    lossText_.clear();
}

void Connection::lost(bool sent, bool ending) {
    const bool inBlock = transactionDepth_ > 0 || sessionInBlock_;
    drop();
    QString message;
    if (inBlock && !(sent && ending))
        message = kPerdidaNaTransacao;
    else if (sent)
        message = kPerdidaIncerta;
    else
        message = kPerdidaNaSessao;
    throw Error(message, QStringLiteral("08006"), lossText_);
}

void Connection::recoverAfterFailure() noexcept {
    if (transactionDepth_ > 0)
        return;
    if (!isOpen()) {
        sessionInBlock_ = false;
        return;
    }
    const auto st = PQtransactionStatus(conn_);
    if (st == PQTRANS_INTRANS || st == PQTRANS_INERROR) {
        Envio& e = EnvioDe(this);
        ++e.trafego.statements;
        ++e.trafego.roundTrips;
        PQclear(PQexec(conn_, "ROLLBACK"));
    }
    sessionInBlock_ = isOpen() && inTransaction();
}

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
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return {QByteArray::number(v.toLongLong())};
    case QMetaType::ULongLong:
        return {QByteArray::number(v.toULongLong())};
    case QMetaType::Double:
    case QMetaType::Float:
        throw Error(QStringLiteral("Parâmetro :%1 em ponto flutuante binário; use Decimal").arg(name),
                    QString());
    case QMetaType::QDate: {
        // ISO 8601 as Qt writes it, without its general formatter: a row of ten installments
        // binds dozens of dates.
        const QDate d = v.toDate();
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) {
            char texto[11];
            std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            return {QByteArray(texto, 10)};
        }
        return {d.toString(Qt::ISODate).toLatin1()};
    }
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

namespace {

// A statement ready to go: its text with $n parameters and their values as libpq takes them.
struct Chamada {
    QByteArray text;
    bool batch = false;
    bool ending = false;
    std::vector<Bound> bound;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<unsigned int> types;
    // The statement's text and parameter types: what a prepared statement is known by.
    QByteArray chave() const {
        QByteArray k = text;
        k.append('\0').append(reinterpret_cast<const char*>(types.data()),
                              qsizetype(types.size() * sizeof(unsigned int)));
        return k;
    }
};

// A booking sends the same few dozen texts again and again: each is rewritten once.
Connection::Prepared Reescrita(const QString& sql) {
    static QMutex mutex;
    static QHash<QString, Connection::Prepared> feitas;
    {
        QMutexLocker l(&mutex);
        const auto it = feitas.constFind(sql);
        if (it != feitas.constEnd())
            return *it;
    }
    Connection::Prepared p = Connection::prepare(sql);
    QMutexLocker l(&mutex);
    // Texts built with values in them would grow it without end: it starts over past a bound.
    if (feitas.size() >= 4096)
        feitas.clear();
    feitas.insert(sql, p);
    return p;
}

// Names match whatever their case, the last value given of one name winning; looked up by key,
// since a statement of many rows has hundreds of them.
void BindByName(const Connection::Prepared& p, const Params& params, Chamada& call) {
    QHash<QString, qsizetype> dados;
    dados.reserve(params.size());
    for (qsizetype i = 0; i < params.size(); ++i)
        dados.insert(params[i].first.toCaseFolded(), i);
    QSet<QString> nomes;
    nomes.reserve(p.names.size());
    call.bound.reserve(p.names.size());
    for (const QString& name : p.names) {
        const QString chave = name.toCaseFolded();
        const auto found = dados.constFind(chave);
        if (found == dados.constEnd())
            throw Error(QStringLiteral("Parâmetro :%1 sem valor").arg(name), QString());
        call.bound.push_back(bind(name, params[*found].second));
        nomes.insert(chave);
    }
    for (const auto& kv : params)
        if (!nomes.contains(kv.first.toCaseFolded()))
            throw Error(QStringLiteral("Parâmetro :%1 não existe no comando").arg(kv.first), QString());
}

// Everything that can be refused is worked out before the connection is touched.
Chamada Prepara(const QString& sql, const Params& params, bool batch, bool ending) {
    Chamada call;
    call.batch = batch;
    call.ending = ending || endsBlock(sql, batch);
    if (batch) {
        call.text = toLatin1(sql);
        return call;
    }
    Connection::Prepared p = Reescrita(sql);
    // Most callers give the values in the order the text names them, spelt alike: then each name
    // has its one value and every value its name.
    bool emOrdem = params.size() == p.names.size();
    for (qsizetype i = 0; emOrdem && i < params.size(); ++i)
        emOrdem = params[i].first == p.names[i];
    if (emOrdem) {
        call.bound.reserve(p.names.size());
        for (const auto& kv : params)
            call.bound.push_back(bind(kv.first, kv.second));
    } else {
        BindByName(p, params, call);
    }
    call.text = std::move(p.sql);
    for (const Bound& b : call.bound) {
        call.values.push_back(b.null ? nullptr : b.text.constData());
        call.lengths.push_back(int(b.text.size()));
        call.formats.push_back(b.binary ? 1 : 0);
        call.types.push_back(b.binary ? 17u /* bytea */ : 0u);
    }
    return call;
}

void LembraNome(const Connection* c, quint64 sessao, const QByteArray& chave, const QByteArray& nome) {
    QMutexLocker l(&preparadasMutex);
    auto it = preparadas.find(c);
    if (it != preparadas.end() && it->sessao == sessao)
        it->nomes.insert(chave, nome);
}

// Inside a ReusedStatements scope the statement is prepared once per session and run by name
// afterwards: the server parses and plans it once instead of at every run. The name it runs by
// (empty: unnamed), and in `nova` true when it must be prepared first.
QByteArray NomeReusado(const Connection* c, quint64 sessao, const Chamada& call, bool& nova) {
    nova = false;
    if (call.batch || call.ending)
        return {};
    QMutexLocker l(&preparadasMutex);
    auto it = preparadas.find(c);
    if (it == preparadas.end() || (it->escopos <= 0 && it->escoposNaRepeticao <= 0))
        return {};
    if (it->sessao != sessao) {
        it->sessao = sessao;
        it->nomes.clear();
        it->vistas.clear();
    }
    const QByteArray chave = call.chave();
    const QByteArray nome = it->nomes.value(chave);
    if (!nome.isEmpty() || it->nomes.size() >= kMaxPreparadas)
        return nome;
    if (it->escopos <= 0 && !it->vistas.remove(chave)) {
        if (it->vistas.size() >= kMaxVistas)
            it->vistas.clear();
        it->vistas.insert(chave);
        return {};
    }
    nova = true;
    return "tulvar_r" + QByteArray::number(++it->criadas);
}

// A statement prepared in this session is forgotten, so that it is prepared again: the server
// refuses to run it once a table it reads has other columns than when it was prepared.
void EsqueceNome(pg_conn* conn, Envio& envio, const Connection* c, const QByteArray& nome) {
    {
        QMutexLocker l(&preparadasMutex);
        auto it = preparadas.find(c);
        if (it != preparadas.end())
            for (auto n = it->nomes.begin(); n != it->nomes.end(); ++n)
                if (n.value() == nome) {
                    it->nomes.erase(n);
                    break;
                }
    }
    ++envio.trafego.statements;
    ++envio.trafego.roundTrips;
    PQclear(PQexec(conn, QByteArray("DEALLOCATE " + nome).constData()));
}

// The server's refusal of a prepared statement whose result's columns changed since it was
// prepared (a "select *" of a table that gained a column): nothing of it ran. Known by where the
// server raised it, since a server in another language words it otherwise.
bool ResultadoMudou(const pg_result* r) {
    return qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "0A000") == 0 &&
           (qstrcmp(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION), "RevalidateCachedQuery") == 0 ||
            qstrcmp(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY),
                    "cached plan must not change result type") == 0);
}

bool Envia(pg_conn* conn, Envio& envio, const Chamada& call, const QByteArray& nome) {
    ++envio.trafego.statements;
    if (call.batch)
        return PQsendQuery(conn, call.text.constData()) == 1;
    if (!nome.isEmpty())
        return PQsendQueryPrepared(conn, nome.constData(), int(call.bound.size()), call.values.data(),
                                   call.lengths.data(), call.formats.data(), 0) == 1;
    return PQsendQueryParams(conn, call.text.constData(), int(call.bound.size()), call.types.data(),
                             call.values.data(), call.lengths.data(), call.formats.data(), 0) == 1;
}

bool Aceito(ExecStatusType st) {
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY;
}

// Whether a statement run by name runs with the server's generic plan (a GenericPlans scope).
bool PlanoGenerico(const Connection* c) {
    QMutexLocker l(&preparadasMutex);
    auto it = preparadas.find(c);
    return it != preparadas.end() && it->escoposGenericos > 0;
}

// The generic plan is the server's choice for a prepared statement while plan_cache_mode says
// so, for that statement alone: the setting, the statement and the reset go in one pipeline,
// answered in one round trip. The pipeline's statements form one implicit transaction, so a
// statement that fails takes the setting back with it (the reset after it is skipped).
const char* const kPlanoGenerico = "SET plan_cache_mode = force_generic_plan";
const char* const kPlanoDeVolta = "RESET plan_cache_mode";

// A pipeline that could not be sent whole: what went is ended, its answers dropped, and the
// connection leaves pipeline mode.
void SaiDoPipeline(pg_conn* conn) {
    if (PQpipelineSync(conn) != 1)
        return;
    while (PQstatus(conn) == CONNECTION_OK) {
        pg_result* r = PQgetResult(conn);
        if (!r)
            continue;
        const bool fim = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (fim) {
            PQexitPipelineMode(conn);
            return;
        }
    }
}

// `prepara`: the statement is not prepared yet; its preparation goes first in the same pipeline,
// so that the run that prepares it, too, costs one round trip.
bool EnviaGenerico(pg_conn* conn, Envio& envio, const Chamada& call, const QByteArray& nome, bool prepara) {
    if (PQenterPipelineMode(conn) != 1)
        return false;
    envio.trafego.statements += 2;
    const bool enviado =
        (!prepara || PQsendPrepare(conn, nome.constData(), call.text.constData(), int(call.bound.size()),
                                   call.types.data()) == 1) &&
        PQsendQueryParams(conn, kPlanoGenerico, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        Envia(conn, envio, call, nome) &&
        PQsendQueryParams(conn, kPlanoDeVolta, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
        PQpipelineSync(conn) == 1;
    if (!enviado && PQstatus(conn) == CONNECTION_OK)
        SaiDoPipeline(conn);
    return enviado;
}

// The answers of EnviaGenerico: the statement's result in `last`, the first refusal in `failure`,
// and in `preparada` whether the preparation sent with it (`prepara`) was accepted.
void LeGenerico(pg_conn* conn, bool prepara, pg_result*& last, pg_result*& failure, bool& preparada) {
    // the preparation when sent, the setting, the statement, the reset
    int resposta = prepara ? -1 : 0;
    while (PQstatus(conn) == CONNECTION_OK) {
        pg_result* r = PQgetResult(conn);
        if (!r)
            continue; // the end of one statement's answers
        const auto st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            PQexitPipelineMode(conn);
            return;
        }
        if (resposta == -1 && st == PGRES_COMMAND_OK)
            preparada = true;
        if (!Aceito(st) && st != PGRES_PIPELINE_ABORTED && !failure)
            failure = r;
        else if (resposta == 1 && Aceito(st) && !last)
            last = r;
        else
            PQclear(r);
        ++resposta;
    }
}

} // namespace

Result Connection::exec(const QString& sql, const Params& params) {
    return run(sql, params, false);
}

Result Connection::execBatch(const QString& sql) {
    return run(sql, {}, true);
}

Result Connection::run(const QString& sql, const Params& params, bool batch, bool ending) {
    Envio& envio = EnvioDe(this);

    // A statement into the pipeline, without waiting; one not prepared yet is prepared in it.
    auto enfileira = [&](const Chamada& call) {
        // The end of the block is queued only to a session still there, as a statement is sent
        // only to one: gone before it, the transaction surely committed nothing.
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK || (call.ending && !alive())) {
            noteLoss();
            lost(false, call.ending);
        }
        Enfileirada q;
        q.guarda = std::exchange(envio.guarda, QString());
        bool nova = false;
        const QByteArray nome = NomeReusado(this, generation_, call, nova);
        if (nova) {
            if (PQsendPrepare(conn_, nome.constData(), call.text.constData(), int(call.bound.size()),
                              call.types.data()) != 1) {
                noteLoss();
                lost(true, call.ending);
            }
            q.chave = call.chave();
            q.nome = nome;
        }
        if (!Envia(conn_, envio, call, nome)) {
            noteLoss();
            lost(true, call.ending);
        }
        envio.encerra = envio.encerra || call.ending;
        if (!q.guarda.isEmpty())
            ++envio.guardadas;
        envio.fila.push_back(std::move(q));
    };

    // Every answer of the statements queued, in one round trip: their results in order, or the
    // first failure once all are in.
    auto sincroniza = [&]() -> std::vector<Result> {
        std::vector<Enfileirada> fila;
        fila.swap(envio.fila);
        const bool encerra = std::exchange(envio.encerra, false);
        std::vector<Result> results;
        if (fila.empty())
            return results;
        for (const Enfileirada& q : fila)
            if (!q.guarda.isEmpty())
                --envio.guardadas;
        ++envio.trafego.roundTrips;
        if (!conn_ || PQpipelineSync(conn_) != 1) {
            noteLoss();
            lost(true, encerra);
        }
        pg_result* failure = nullptr;
        std::size_t at = 0;
        bool prepareDone = false; // the statement at `at` had its own prepare answered
        bool synced = false;
        while (PQstatus(conn_) == CONNECTION_OK) {
            pg_result* r = PQgetResult(conn_);
            if (!r) {
                if (PQstatus(conn_) != CONNECTION_OK)
                    break;
                continue; // the end of one statement's answers
            }
            const auto st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                synced = true;
                PQclear(r);
                break;
            }
            const bool refused = !Aceito(st) && st != PGRES_PIPELINE_ABORTED;
            if (at < fila.size() && !fila[at].chave.isEmpty() && !prepareDone) {
                // The prepare's answer, before its statement's; the name counts once it is in.
                prepareDone = true;
                if (Aceito(st))
                    LembraNome(this, generation_, fila[at].chave, fila[at].nome);
                if (refused && !failure)
                    failure = r;
                else
                    PQclear(r);
                continue;
            }
            if (refused && !failure) {
                failure = r;
                results.emplace_back();
            } else if (Aceito(st) && !failure) {
                results.emplace_back(r);
            } else {
                PQclear(r);
                results.emplace_back();
            }
            ++at;
            prepareDone = false;
        }
        if (!synced || PQstatus(conn_) != CONNECTION_OK) {
            noteLoss(failure ? latin1(PQresultErrorMessage(failure)) : QString());
            if (failure)
                PQclear(failure);
            lost(true, encerra);
        }
        sessionInBlock_ = inTransaction();
        if (failure) {
            Error e = errorFrom(failure, conn_);
            PQclear(failure);
            throw e;
        }
        while (results.size() < fila.size())
            results.emplace_back();
        for (std::size_t i = 0; i < fila.size(); ++i)
            if (!fila[i].guarda.isEmpty())
                envio.adianteFila.emplace_back(std::move(fila[i].guarda), std::move(results[i]));
        return results;
    };

    // The answer of a statement sent ahead in this pipeline, once; waited for when not in yet.
    auto adianteNaFila = [&](const QString& chave) -> std::optional<Result> {
        for (int volta = 0; volta < 2; ++volta) {
            for (auto it = envio.adianteFila.begin(); it != envio.adianteFila.end(); ++it)
                if (it->first == chave) {
                    Result r = std::move(it->second);
                    envio.adianteFila.erase(it);
                    return r;
                }
            const bool naFila = std::any_of(envio.fila.begin(), envio.fila.end(),
                                            [&](const Enfileirada& q) { return q.guarda == chave; });
            if (volta > 0 || !naFila)
                break;
            sincroniza();
        }
        return std::nullopt;
    };

    switch (std::exchange(envio.pedido, Pedido::Nenhum)) {
    case Pedido::Entra:
        if (envio.pipeline)
            throw Error(QStringLiteral("Já há um envio em sequência nesta conexão"), QString());
        ensureSession();
        if (PQenterPipelineMode(conn_) != 1)
            throw errorFrom(nullptr, conn_);
        envio.pipeline = true;
        return Result();
    case Pedido::Enfileira:
        enfileira(Prepara(sql, params, false, false));
        return Result();
    case Pedido::Despacha:
        if (envio.pipeline && !envio.fila.empty() && (!conn_ || PQflush(conn_) != 0)) {
            noteLoss();
            lost(true, envio.encerra);
        }
        return Result();
    case Pedido::Sincroniza:
        envio.resultados = sincroniza();
        return Result();
    case Pedido::Sai:
        envio.pipeline = false;
        if (!envio.fila.empty()) {
            try {
                sincroniza();
            } catch (const Error&) {
                // Dropped with the statements nobody collected: the transaction's guard handles it.
            }
        }
        envio.adianteFila.clear();
        if (conn_)
            PQexitPipelineMode(conn_);
        return Result();
    case Pedido::Nenhum:
        break;
    }

    if (!envio.adiante.empty() && !batch) {
        const QString chave = ChaveLeitura(sql, params);
        for (auto it = envio.adiante.begin(); it != envio.adiante.end(); ++it)
            if (it->first == chave) {
                Result r = std::move(it->second);
                envio.adiante.erase(it);
                return r;
            }
    }
    if (envio.pipeline && !batch && (envio.guardadas > 0 || !envio.adianteFila.empty()))
        if (std::optional<Result> r = adianteNaFila(ChaveLeitura(sql, params)))
            return std::move(*r);
    const Chamada call = Prepara(sql, params, batch, ending);
    if (envio.pipeline && !batch) {
        // Behind the statements queued, and its answer with theirs.
        enfileira(call);
        std::vector<Result> all = sincroniza();
        return std::move(all.back());
    }
    // A batch is not spoken in pipeline mode: the pipeline steps aside for it.
    struct Volta {
        Connection& c;
        Envio& e;
        bool on;
        ~Volta() {
            if (on && c.conn_ && PQenterPipelineMode(c.conn_) != 1)
                e.pipeline = false;
        }
    } volta{*this, envio, envio.pipeline};
    if (envio.pipeline) {
        sincroniza();
        PQexitPipelineMode(conn_);
    }

    ensureSession();
    // A server before PostgreSQL 12 has no such setting: it plans as it always did.
    const bool planoGenerico = PQserverVersion(conn_) >= 120000 && PlanoGenerico(this);
    bool nova = false;
    QByteArray nome = NomeReusado(this, generation_, call, nova);
    // With the generic plan the preparation goes in the statement's own pipeline.
    const bool generico = !nome.isEmpty() && planoGenerico;
    const bool preparaJunto = nova && generico;
    if (nova && !generico) {
        ++envio.trafego.roundTrips;
        pg_result* r = PQprepare(conn_, nome.constData(), call.text.constData(), int(call.bound.size()),
                                 call.types.data());
        if (r && PQresultStatus(r) == PGRES_COMMAND_OK) {
            LembraNome(this, generation_, call.chave(), nome);
        } else if (r && PQstatus(conn_) == CONNECTION_OK) {
            // The statement itself was refused (its text, a table it names): the same failure the
            // unnamed statement would have met.
            sessionInBlock_ = inTransaction();
            Error e = errorFrom(r, conn_);
            PQclear(r);
            throw e;
        } else {
            // The session went away: the statement goes unnamed, and meets the loss as it always did.
            nome.clear();
        }
        if (r)
            PQclear(r);
    }
    ++envio.trafego.roundTrips;
    if (!(generico ? EnviaGenerico(conn_, envio, call, nome, preparaJunto)
                   : Envia(conn_, envio, call, nome))) {
        if (PQstatus(conn_) == CONNECTION_OK)
            throw errorFrom(nullptr, conn_);
        // It never left the program: the statement goes to a new session, once.
        noteLoss();
        if (mustNotReconnect())
            lost(false, call.ending);
        reconnect();
        if (!Envia(conn_, envio, call, QByteArray())) {
            const Error e = errorFrom(nullptr, conn_);
            if (PQstatus(conn_) == CONNECTION_OK)
                throw e;
            noteLoss();
            drop();
            throw Error(kServidorInacessivel, QStringLiteral("08006"), lossText_);
        }
    }

    pg_result* last = nullptr;
    pg_result* failure = nullptr;
    if (generico && PQpipelineStatus(conn_) == PQ_PIPELINE_ON) {
        bool preparada = false;
        LeGenerico(conn_, preparaJunto, last, failure, preparada);
        if (preparada)
            LembraNome(this, generation_, call.chave(), nome);
    }
    while (pg_result* r = PQgetResult(conn_)) {
        const auto st = PQresultStatus(r);
        if (st == PGRES_COPY_IN) {
            // Not spoken here: the server is told so and answers with an error.
            PQputCopyEnd(conn_, "COPY FROM STDIN is not supported");
            PQclear(r);
            continue;
        }
        if (st == PGRES_COPY_OUT) {
            char* row = nullptr;
            while (PQgetCopyData(conn_, &row, 0) > 0)
                PQfreemem(row);
        }
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY ||
            st == PGRES_COPY_OUT) {
            if (!failure) {
                if (last)
                    PQclear(last);
                last = r;
                continue;
            }
        } else if (!failure) {
            failure = r;
            continue;
        }
        PQclear(r);
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Sent, and the session ended before it answered in full: it may have been applied.
        noteLoss(failure ? latin1(PQresultErrorMessage(failure)) : QString());
        if (failure)
            PQclear(failure);
        if (last)
            PQclear(last);
        lost(true, call.ending);
    }
    sessionInBlock_ = inTransaction();
    if (failure && !nome.isEmpty() && !inTransaction() && ResultadoMudou(failure)) {
        // Outside a transaction block nothing is lost by running it again, prepared afresh.
        static thread_local bool denovo = false;
        if (!denovo) {
            PQclear(failure);
            if (last)
                PQclear(last);
            EsqueceNome(conn_, envio, this, nome);
            denovo = true;
            struct Fim {
                ~Fim() { denovo = false; }
            } fim;
            return run(sql, params, batch, ending);
        }
    }
    if (failure) {
        Error e = errorFrom(failure, conn_);
        PQclear(failure);
        if (last)
            PQclear(last);
        throw e;
    }
    return Result(last);
}

// ---------------------------------------------------------------- pipeline

// The pipeline's work is done by the connection's run(), which speaks to libpq: each call below
// leaves its request beside the connection and runs an empty statement that carries it.

Traffic traffic(const Connection& c) {
    return EnvioDe(&c).trafego;
}

bool pipelined(const Connection& c) {
    return EnvioDe(&c).pipeline;
}

void execLater(Connection& c, const QString& sql, const Params& params) {
    Envio& e = EnvioDe(&c);
    if (e.pipeline)
        e.pedido = Pedido::Enfileira;
    c.exec(sql, params);
}

void sendQueued(Connection& c) {
    Envio& e = EnvioDe(&c);
    if (!e.pipeline)
        return;
    e.pedido = Pedido::Despacha;
    c.exec(QString());
}

void sendAhead(Connection& c, const QString& sql, const Params& params) {
    Envio& e = EnvioDe(&c);
    if (!e.pipeline)
        return;
    e.pedido = Pedido::Enfileira;
    e.guarda = ChaveLeitura(sql, params);
    c.exec(sql, params);
}

std::optional<Result> takeSentAhead(Connection& c, const QString& sql, const Params& params) {
    Envio& e = EnvioDe(&c);
    const QString chave = ChaveLeitura(sql, params);
    auto toma = [&e, &chave]() -> std::optional<Result> {
        for (auto it = e.adianteFila.begin(); it != e.adianteFila.end(); ++it)
            if (it->first == chave) {
                Result r = std::move(it->second);
                e.adianteFila.erase(it);
                return r;
            }
        return std::nullopt;
    };
    if (std::optional<Result> r = toma())
        return r;
    if (!e.pipeline || std::none_of(e.fila.begin(), e.fila.end(),
                                    [&chave](const Enfileirada& q) { return q.guarda == chave; }))
        return std::nullopt;
    e.pedido = Pedido::Sincroniza;
    c.exec(QString());
    e.resultados.clear();
    return toma();
}

QVariant sessionMemo(Connection& c, const QString& key, const std::function<QVariant()>& make) {
    Envio& e = EnvioDe(&c);
    if (e.memoSessao != c.generation()) {
        e.memo.clear();
        e.memoSessao = c.generation();
    }
    const auto it = e.memo.constFind(key);
    if (it != e.memo.constEnd())
        return *it;
    QVariant v = make();
    // Worked out in another session than the one it started in: not kept.
    if (e.memoSessao == c.generation())
        e.memo.insert(key, v);
    return v;
}

void forgetSessionMemo(Connection& c) {
    EnvioDe(&c).memo.clear();
}

Pipeline::Pipeline(Connection& c) : c_(c) {
    EnvioDe(&c_).pedido = Pedido::Entra;
    c_.exec(QString());
}

Pipeline::~Pipeline() {
    EnvioDe(&c_).pedido = Pedido::Sai;
    try {
        c_.exec(QString());
    } catch (...) {
        // What could not be read is gone with the session.
    }
}

void Pipeline::queue(const QString& sql, const Params& params) {
    EnvioDe(&c_).pedido = Pedido::Enfileira;
    c_.exec(sql, params);
}

std::vector<Result> Pipeline::sync() {
    Envio& e = EnvioDe(&c_);
    e.pedido = Pedido::Sincroniza;
    c_.exec(QString());
    return std::exchange(e.resultados, {});
}

int Pipeline::queued() const {
    return int(EnvioDe(&c_).fila.size());
}

std::vector<Result> execTogether(Connection& c, const std::vector<Read>& statements) {
    std::vector<Result> answers;
    Envio& e = EnvioDe(&c);
    if (!e.pipeline) {
        for (const auto& [sql, params] : statements)
            answers.push_back(c.exec(sql, params));
        return answers;
    }
    if (statements.empty())
        return answers;
    for (const auto& [sql, params] : statements) {
        e.pedido = Pedido::Enfileira;
        c.exec(sql, params);
    }
    e.pedido = Pedido::Sincroniza;
    c.exec(QString());
    std::vector<Result> all = std::exchange(e.resultados, {});
    // Those of the statements queued before these are nobody's.
    const std::size_t first = all.size() - std::min(all.size(), statements.size());
    for (std::size_t i = first; i < all.size(); ++i)
        answers.push_back(std::move(all[i]));
    return answers;
}

ReadAhead::ReadAhead(Connection& c, const std::vector<Read>& reads) : c_(c) {
    std::vector<std::pair<QString, Result>> lidas;
    try {
        Pipeline p(c_);
        for (const auto& [sql, params] : reads)
            p.queue(sql, params);
        std::vector<Result> rs = p.sync();
        for (std::size_t i = 0; i < reads.size() && i < rs.size(); ++i)
            lidas.emplace_back(ChaveLeitura(reads[i].first, reads[i].second), std::move(rs[i]));
    } catch (const Error&) {
        // Each read is made again where it belongs, and meets its own failure there.
        lidas.clear();
    }
    EnvioDe(&c_).adiante = std::move(lidas);
}

ReadAhead::~ReadAhead() {
    EnvioDe(&c_).adiante.clear();
}

// ---------------------------------------------------------------- transactions

Transaction::Transaction(Connection& c, Isolation level) : c_(c) {
    if (c_.transactionDepth_ == 0 && !c_.inTransaction()) {
        const char* iso = level == Isolation::Serializable     ? "SERIALIZABLE"
                          : level == Isolation::RepeatableRead ? "REPEATABLE READ"
                                                               : "READ COMMITTED";
        // In a pipeline the BEGIN goes with the first statements of the transaction.
        execLater(c_, QStringLiteral("BEGIN ISOLATION LEVEL ") + QLatin1String(iso));
    } else {
        savepoint_ = QStringLiteral("tulvar_sp%1").arg(c_.transactionDepth_ + 1);
        c_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
    ++c_.transactionDepth_;
    active_ = true;
    generation_ = c_.generation();
}

Transaction::~Transaction() {
    if (active_) {
        try {
            rollback();
        } catch (...) {
            // What could not be undone here the server undoes when it sees the session fail.
        }
    }
}

void Transaction::leave() {
    active_ = false;
    if (c_.transactionDepth_ > 0)
        --c_.transactionDepth_;
}

namespace {

// The LOCK TABLE statement of `tables` in `mode`; empty for no table.
QString LockStatement(const QStringList& tables, const QString& mode) {
    static const QStringList modes = {
        QStringLiteral("ACCESS SHARE"),  QStringLiteral("ROW SHARE"),
        QStringLiteral("ROW EXCLUSIVE"), QStringLiteral("SHARE UPDATE EXCLUSIVE"),
        QStringLiteral("SHARE"),         QStringLiteral("SHARE ROW EXCLUSIVE"),
        QStringLiteral("EXCLUSIVE"),     QStringLiteral("ACCESS EXCLUSIVE")};
    const QString m = mode.trimmed().toUpper();
    if (!modes.contains(m))
        throw Error(QStringLiteral("Modo de bloqueio inválido: %1").arg(mode), QString());
    if (tables.isEmpty())
        return QString();
    QStringList names;
    for (const QString& t : tables)
        names << identifier(t);
    return QStringLiteral("LOCK TABLE ") + names.join(QStringLiteral(", ")) + QStringLiteral(" IN ") + m +
           QStringLiteral(" MODE");
}

} // namespace

void Transaction::lock(const QStringList& tables, const QString& mode) {
    const QString sql = LockStatement(tables, mode);
    if (!sql.isEmpty())
        c_.exec(sql);
}

void lockLater(Connection& c, const QStringList& tables, const QString& mode) {
    const QString sql = LockStatement(tables, mode);
    if (!sql.isEmpty())
        execLater(c, sql);
}

void Transaction::commit() {
    if (!active_)
        throw Error(QStringLiteral("Transação já encerrada"), QString());
    // A session lost meanwhile took the transaction with it; a COMMIT must never reach the
    // session that replaced it.
    const bool sameSession = c_.conn_ && c_.generation() == generation_;
    leave();
    if (!sameSession)
        throw Error(kPerdidaNaTransacao, QStringLiteral("08006"), c_.lossText_);
    if (!savepoint_.isEmpty()) {
        c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        return;
    }
    try {
        c_.run(QStringLiteral("COMMIT"), {}, false, true);
    } catch (const Error&) {
        // A statement queued before the COMMIT failed, and the COMMIT was skipped: the block it
        // left failed is ended here, as a failed COMMIT ends it.
        if (c_.isOpen() && c_.inTransaction()) {
            try {
                c_.exec(QStringLiteral("ROLLBACK"));
            } catch (const Error&) {
                // Lost: the server ends the transaction with the session.
            }
        }
        throw;
    }
}

void Transaction::rollback() {
    if (!active_)
        return;
    const bool sameSession = c_.conn_ && c_.generation() == generation_;
    leave();
    if (!sameSession || !c_.isOpen())
        return;
    try {
        // Statements still queued go first: a failure among them would skip the ROLLBACK.
        Envio& envio = EnvioDe(&c_);
        if (envio.pipeline && !envio.fila.empty()) {
            try {
                envio.pedido = Pedido::Sincroniza;
                c_.exec(QString());
            } catch (const Error& e) {
                if (e.isConnectionFailure() || !c_.isOpen())
                    return;
            }
        }
        if (savepoint_.isEmpty()) {
            c_.exec(QStringLiteral("ROLLBACK"));
        } else {
            c_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
            c_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        }
    } catch (const Error& e) {
        // Lost: the server discards the transaction with the session, which is what was asked.
        if (!e.isConnectionFailure())
            throw;
    }
}

// ---------------------------------------------------------------- identifiers

namespace {
// A value in COPY's text form: the backslash and the characters that end a value or a row escaped.
void AnexaCopia(QByteArray& linha, const QString& valor) {
    for (const char ch : toLatin1(valor)) {
        switch (ch) {
        case '\\':
            linha += "\\\\";
            break;
        case '\t':
            linha += "\\t";
            break;
        case '\n':
            linha += "\\n";
            break;
        case '\r':
            linha += "\\r";
            break;
        default:
            linha += ch;
        }
    }
}
} // namespace

qint64 Connection::copyIn(const QString& table, const QStringList& columns, const QList<CopyRow>& rows) {
    Envio& envio = EnvioDe(this);
    if (envio.pipeline)
        throw Error(QStringLiteral("Uma cópia de linhas não pode ser enviada dentro de um pipeline."),
                    QString());
    QStringList nomes;
    for (const QString& c : columns)
        nomes << identifier(c);
    const QByteArray sql = (QStringLiteral("COPY ") + identifier(table) + QStringLiteral(" (") +
                            nomes.join(u',') + QStringLiteral(") FROM STDIN"))
                               .toLatin1();
    ensureSession();
    ++envio.trafego.statements;
    ++envio.trafego.roundTrips;
    pg_result* r = PQexec(conn_, sql.constData());
    if (!r || PQresultStatus(r) != PGRES_COPY_IN) {
        if (PQstatus(conn_) != CONNECTION_OK) {
            PQclear(r);
            noteLoss();
            lost(true, false);
        }
        sessionInBlock_ = inTransaction();
        Error e = errorFrom(r, conn_);
        PQclear(r);
        throw e;
    }
    PQclear(r);
    QByteArray bloco;
    auto envia = [&] {
        if (!bloco.isEmpty() && PQputCopyData(conn_, bloco.constData(), int(bloco.size())) != 1) {
            noteLoss();
            lost(true, false);
        }
        bloco.clear();
    };
    for (const CopyRow& linha : rows) {
        for (qsizetype i = 0; i < linha.size(); ++i) {
            if (i > 0)
                bloco += '\t';
            if (linha[i])
                AnexaCopia(bloco, *linha[i]);
            else
                bloco += "\\N";
        }
        bloco += '\n';
        if (bloco.size() >= 256 * 1024)
            envia();
    }
    envia();
    if (PQputCopyEnd(conn_, nullptr) != 1) {
        noteLoss();
        lost(true, false);
    }
    // The statement's own result, then the end of its answers.
    std::optional<Error> falha;
    qint64 linhas = 0;
    while (pg_result* fim = PQgetResult(conn_)) {
        if (PQresultStatus(fim) == PGRES_COMMAND_OK)
            linhas = QByteArray(PQcmdTuples(fim)).toLongLong();
        else if (!falha)
            falha = errorFrom(fim, conn_);
        PQclear(fim);
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        noteLoss();
        lost(true, false);
    }
    sessionInBlock_ = inTransaction();
    if (falha)
        throw *falha;
    return linhas;
}

QString identifier(const QString& name) {
    const QString t = name.trimmed();
    // A booking names a hundred columns: checked character by character.
    bool plain = !t.isEmpty() && t.size() <= 63 && !t[0].isDigit();
    for (const QChar ch : t)
        plain = plain && ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == u'_');
    if (!plain)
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
