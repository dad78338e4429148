#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <mutex>

namespace tulvar::test {

namespace {
QString env(const char* name, const QString& def) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? def : QString::fromLocal8Bit(v);
}
} // namespace

db::ConnectionSettings serverSettings(const QString& database) {
    db::ConnectionSettings s;
    s.host = env("TULVAR_TEST_PGHOST", QStringLiteral("/tmp"));
    s.port = env("TULVAR_TEST_PGPORT", QStringLiteral("5432")).toInt();
    s.user = env("TULVAR_TEST_PGUSER", QStringLiteral("postgres"));
    s.database = database;
    s.applicationName = QStringLiteral("tulvar-test");
    return s;
}

QString templateName() {
    return env("TULVAR_TEST_TEMPLATE", QStringLiteral("tulvar_template"));
}

namespace {
// One session on the maintenance database for the whole test program, kept open: a new session
// for each database made and each one dropped cost the server more than most tests' own statements.
// A session the server ended is opened again by the connection itself.
std::mutex adminLock;
db::Connection& admin() {
    static db::Connection c;
    if (!c.isOpen())
        c.open(serverSettings());
    return c;
}
} // namespace

void adminExec(const QString& sql) {
    const std::lock_guard<std::mutex> hold(adminLock);
    admin().exec(sql);
}

qint64 backendPid(db::Connection& c) {
    return *c.exec(QStringLiteral("select pg_backend_pid()")).integer(0, 0);
}

void terminateBackend(qint64 pid) {
    db::Connection admin;
    admin.open(serverSettings());
    const db::Params p{{QStringLiteral("p"), pid}};
    admin.exec(QStringLiteral("select pg_terminate_backend(:p)"), p);
    QElapsedTimer waited;
    waited.start();
    while (admin.exec(QStringLiteral("select 1 from pg_stat_activity where pid = :p"), p).rows() > 0 &&
           waited.elapsed() < 10000)
        QThread::msleep(10);
}

TestDatabase::TestDatabase(bool fromTemplate) {
    const QString app = QCoreApplication::applicationName().toLower().replace(
        QRegularExpression(QStringLiteral("[^a-z0-9]")), QStringLiteral("_"));
    name_ = QStringLiteral("t_%1_%2_%3")
                .arg(app.left(30))
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate() % 1000000);
    const QString sql = fromTemplate
                            ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, templateName())
                            : QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'LATIN1' "
                                             "LC_COLLATE 'C' LC_CTYPE 'C'")
                                  .arg(name_);
    const std::lock_guard<std::mutex> hold(adminLock);
    // Most of a database test's time is its clone: copying the template's files is about twice
    // as fast as the server's default of writing every block of it to the log (servers from 15 on).
    const QString clone =
        admin().serverVersion() >= 150000 ? sql + QStringLiteral(" STRATEGY FILE_COPY") : sql;
    // Parallel tests clone the same template; the server refuses a clone while another
    // session briefly holds the template, so try again for a while.
    for (int attempt = 0;; ++attempt) {
        try {
            admin().exec(clone);
            break;
        } catch (const db::Error& e) {
            if (attempt >= 50 || e.sqlState() != QLatin1String("55006"))
                throw;
            QThread::msleep(100 + QRandomGenerator::global()->bounded(200));
        }
    }
}

TestDatabase::~TestDatabase() {
    main_.reset();
    try {
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (...) {
    }
}

std::unique_ptr<db::Connection> TestDatabase::connect() const {
    auto c = std::make_unique<db::Connection>();
    c->open(settings());
    return c;
}

db::Connection& TestDatabase::conn() {
    if (!main_)
        main_ = connect();
    return *main_;
}

} // namespace tulvar::test
