#pragma once

// PostgreSQL's own client programs beside a bench, on the bench's cluster: psql to load a script and
// pgbench to time one, each transaction's latency read from pgbench's per-transaction log.
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace tulvar::bench {

// The program `nome` of the server's own tools (TULVAR_PG_BINDIR, else the PATH).
inline QString ProgramaPg(const char* nome) {
    const QString pasta = qEnvironmentVariable("TULVAR_PG_BINDIR");
    const QString p = pasta.isEmpty() ? QStandardPaths::findExecutable(QString::fromUtf8(nome))
                                      : QDir(pasta).filePath(QString::fromUtf8(nome));
    if (p.isEmpty() || !QFile::exists(p))
        throw Failure(QStringLiteral("%1 not found").arg(QString::fromUtf8(nome)));
    return p;
}

// Runs a server tool on database `s.database` with the connection's settings and returns what it
// printed; a failure throws with its errors.
inline QString RodaPg(const char* nome, const db::ConnectionSettings& s, const QStringList& args,
                      int esperaMs = 600000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    QStringList todos = {QStringLiteral("-h"), s.host, QStringLiteral("-p"), QString::number(s.port),
                         QStringLiteral("-U"), s.user};
    todos << args << s.database;
    p.start(ProgramaPg(nome), todos);
    if (!p.waitForFinished(esperaMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Failure(QString::fromUtf8(nome) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(p.readAllStandardOutput()) +
                      QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A script run by psql, stopping at its first error.
inline void ScriptPsql(const db::ConnectionSettings& s, const QString& arquivo) {
    RodaPg("psql", s,
           {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
            QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), arquivo});
}

struct Latencias {
    std::vector<qint64> us; // each transaction's, sorted
    qint64 percentil(double p) const {
        return us.empty() ? 0 : us[std::min(us.size() - 1, std::size_t(double(us.size()) * p))];
    }
    double medianaMs() const { return double(percentil(0.5)) / 1000.0; }
    double p95Ms() const { return double(percentil(0.95)) / 1000.0; }
};

// pgbench with prepared statements, one client for `segundos` (or, with `transacoes`, for that many
// transactions), every transaction logged: their latencies (the log's third column, in
// microseconds). `script` chooses what runs: {"-f", file} or {"-b", builtin}.
// With `semAtraso`, each latency is taken from the transaction's actual start: with --rate, the
// log's latency counts from its turn, and its seventh column says how late it started.
inline Latencias PgbenchLog(const db::ConnectionSettings& s, const QStringList& script, int segundos,
                            int transacoes = 0, bool semAtraso = false) {
    QTemporaryDir pasta;
    const QString prefixo = pasta.filePath(QStringLiteral("tx"));
    RodaPg("pgbench", s,
           QStringList{QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("prepared"),
                       QStringLiteral("-c"), QStringLiteral("1"),
                       transacoes > 0 ? QStringLiteral("-t") : QStringLiteral("-T"),
                       QString::number(transacoes > 0 ? transacoes : segundos), QStringLiteral("-l"),
                       QStringLiteral("--log-prefix=") + prefixo} +
               script);
    Latencias l;
    for (const QString& nome : QDir(pasta.path()).entryList({QStringLiteral("tx*")}, QDir::Files)) {
        QFile f(pasta.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            const QList<QByteArray> campos = f.readLine().simplified().split(' ');
            if (campos.size() >= 3)
                l.us.push_back(campos[2].toLongLong() -
                               (semAtraso && campos.size() >= 7 ? campos[6].toLongLong() : 0));
        }
    }
    if (l.us.empty())
        throw Failure(QStringLiteral("pgbench wrote no transaction log for ") + script.join(u' '));
    std::sort(l.us.begin(), l.us.end());
    return l;
}

// The same with the custom script `arquivo`.
inline Latencias PgbenchScript(const db::ConnectionSettings& s, const QString& arquivo, int segundos,
                               int transacoes = 0) {
    return PgbenchLog(s, {QStringLiteral("-f"), arquivo}, segundos, transacoes);
}

// The custom script `arquivo`, `transacoes` transactions started at `porSegundo` a second on
// average (pgbench's --rate), so that the server and the client sit idle between them as between a
// clerk's actions; each latency from the transaction's actual start.
inline Latencias PgbenchScriptEspacado(const db::ConnectionSettings& s, const QString& arquivo,
                                       int transacoes, int porSegundo) {
    return PgbenchLog(s, {QStringLiteral("-R"), QString::number(porSegundo), QStringLiteral("-f"), arquivo},
                      0, transacoes, true);
}

// pgbench's own TPC-B-like transaction on its tables (made at scale 1 when missing).
inline Latencias PgbenchTpcb(const db::ConnectionSettings& s, int segundos) {
    RodaPg("pgbench", s,
           {QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("1")});
    return PgbenchLog(s, {QStringLiteral("-b"), QStringLiteral("tpcb-like")}, segundos);
}

} // namespace tulvar::bench
