#include "platform/db/Connection.h"
#include "tests/support/PrivateCluster.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace tulvar;

// The store's server restarted (a nightly backup, an update) and away for a while: the program's
// one connection carries on by itself, without a new Connection and without a restart.
class TstServerRestart : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PrivateCluster> server;

private Q_SLOTS:
    void initTestCase() { server = std::make_unique<test::PrivateCluster>(); }
    void cleanupTestCase() { server.reset(); }

    void recoversAfterRestartAndWhileAway() {
        db::Connection c;
        c.open(server->settings());
        c.exec(QStringLiteral("create table t (k integer)"));
        const quint64 generation = c.generation();

        server->stop();
        server->start();
        c.exec(QStringLiteral("insert into t values (1)"));
        QCOMPARE(c.generation(), generation + 1);
        QCOMPARE(c.exec(QStringLiteral("show client_encoding")).text(0, 0), QStringLiteral("LATIN1"));

        server->stop();
        for (int attempt = 0; attempt < 3; ++attempt) {
            QElapsedTimer took;
            took.start();
            try {
                c.exec(QStringLiteral("insert into t values (2)"));
                QFAIL("a statement ran with the server stopped");
            } catch (const db::Error& e) {
                QVERIFY(e.isConnectionFailure());
                QCOMPARE(e.message(),
                         QStringLiteral("Não foi possível conectar ao banco de dados. Verifique se o "
                                        "servidor está ligado e acessível pela rede e tente novamente."));
                QVERIFY(!e.details().isEmpty());
            }
            // A functional bound: fails at once, no hang; not a measure of speed.
            QVERIFY2(took.elapsed() < 5000, qPrintable(QString::number(took.elapsed())));
        }

        server->start();
        QCOMPARE(c.exec(QStringLiteral("select string_agg(k::text, ',') from t")).text(0, 0),
                 QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstServerRestart)
#include "tst_serverrestart.moc"
