/*
 * Runs a PostgreSQL server for one test through the bash helpers of pg-common.sh. The constructor
 * opens up the folder, picks a port, initialises the data and starts the server, in that order.
 * Later stops and starts use the same data folder and port. Each script finds these in environment
 * variables that shell sets, and a script that fails or takes over two minutes throws.
 */
#include "tests/support/PrivateCluster.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace tulvar::test {

PrivateCluster::PrivateCluster() {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder for the private cluster");
    // The server runs as the postgres user when the tests run as root: it must reach its folders.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    // port_ is still 0 during this call; it must be set before start, which passes it on as PORT.
    port_ = shell(QStringLiteral("free_port 47000 random")).trimmed().toInt();
    shell(QStringLiteral("pg_init \"$DATA\""));
    start();
}

// An exception leaving a destructor would end the test program, so a failed stop is dropped. The
// folder is removed after this body, once the stop has been tried.
PrivateCluster::~PrivateCluster() {
    try {
        stop();
    } catch (...) {
    }
}

db::ConnectionSettings PrivateCluster::settings(const QString& database) const {
    db::ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port_;
    s.user = QStringLiteral("postgres");
    s.database = database;
    s.applicationName = QStringLiteral("tulvar-test");
    return s;
}

void PrivateCluster::start() {
    shell(QStringLiteral("pg_start \"$DATA\" \"$PORT\" \"$SOCK\" -c fsync=off -c max_connections=20"));
}

void PrivateCluster::stop() {
    shell(QStringLiteral("pg_stop \"$DATA\""));
}

QString PrivateCluster::shell(const QString& script) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DATA"), dir_.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("SOCK"), dir_.filePath(QStringLiteral("sock")));
    env.insert(QStringLiteral("PORT"), QString::number(port_));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("set -e; . \"%1/scripts/pg-common.sh\"; %2")
                                       .arg(QStringLiteral(TULVAR_SOURCE_DIR), script)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("private cluster: " + script.toStdString() +
                                 " failed: " + p.readAllStandardError().toStdString());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace tulvar::test
