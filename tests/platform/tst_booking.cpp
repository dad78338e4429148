#include "platform/db/Booking.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QTest>

#include <latch>
#include <memory>
#include <string>
#include <thread>

using namespace tulvar;

namespace {
const QString kConflito =
    QStringLiteral("Outra estação alterou estes dados ao mesmo tempo. Nada foi gravado; tente novamente.");
const QString kBloqueio = QStringLiteral("Outra estação está gravando estes dados neste momento. Nada foi "
                                         "alterado; tente novamente em instantes.");
} // namespace

// Two stations booking into the same rows: a conflict is run again from the start or reported,
// never half applied; a lock held past the wait limit is reported and changes nothing.
class TstBooking : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    qint64 value(const QString& sql) { return *tdb->conn().exec(sql).integer(0, 0); }

    // Station `a` moves 10 into account 1 and writes a log line; on the runs listed in
    // `interfere`, station `b` changes the same account after `a` read it.
    int bookWithInterference(db::Connection& a, db::Connection& b, int attempts, QList<int> interfere) {
        int runs = 0;
        db::runBooking(
            a, db::Isolation::Serializable,
            [&](db::Transaction&) {
                ++runs;
                const qint64 saldo =
                    *a.exec(QStringLiteral("select saldo from conta where k = 1")).integer(0, 0);
                a.exec(QStringLiteral("insert into log values (:pRun)"), {{QStringLiteral("pRun"), runs}});
                if (interfere.contains(runs))
                    b.exec(QStringLiteral("update conta set saldo = saldo + 100 where k = 1"));
                a.exec(QStringLiteral("update conta set saldo = :pS where k = 1"),
                       {{QStringLiteral("pS"), saldo + 10}});
            },
            attempts);
        return runs;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>(false);
        tdb->conn().exec(QStringLiteral("create table conta (k integer primary key, saldo integer)"));
        tdb->conn().exec(QStringLiteral("insert into conta values (1, 0), (2, 0)"));
        tdb->conn().exec(QStringLiteral("create table log (run integer)"));
    }
    void cleanup() { tdb.reset(); }

    void serializationFailureIsRunAgainWhole() {
        auto a = tdb->connect();
        auto b = tdb->connect();
        QCOMPARE(bookWithInterference(*a, *b, 3, {1}), 2);
        QCOMPARE(value(QStringLiteral("select saldo from conta where k = 1")), 110);
        // The first run's log line went with its transaction.
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 1);
        QCOMPARE(value(QStringLiteral("select max(run) from log")), 2);
        QVERIFY(!a->inTransaction());
    }

    void conflictPastTheAttemptsIsReported() {
        auto a = tdb->connect();
        auto b = tdb->connect();
        try {
            bookWithInterference(*a, *b, 3, {1, 2, 3});
            QFAIL("a booking conflicting every time was stored");
        } catch (const db::Error& e) {
            QVERIFY(e.isSerializationFailure());
            QCOMPARE(e.message(), kConflito);
            QVERIFY(e.details().contains(QStringLiteral("could not serialize")));
        }
        QCOMPARE(value(QStringLiteral("select saldo from conta where k = 1")), 300); // b's three changes only
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 0);
        QVERIFY(!a->inTransaction());
        // One attempt only: reported at once.
        try {
            bookWithInterference(*a, *b, 1, {1});
            QFAIL("stored");
        } catch (const db::Error& e) {
            QCOMPARE(e.message(), kConflito);
        }
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 0);
    }

    void otherFailuresAreNotRunAgain() {
        auto a = tdb->connect();
        int runs = 0;
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 db::runBooking(*a, db::Isolation::Serializable, [&](db::Transaction&) {
                                     ++runs;
                                     a->exec(QStringLiteral("insert into log values (1)"));
                                     a->exec(QStringLiteral("insert into conta values (1, 5)"));
                                 }));
        QCOMPARE(runs, 1);
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 0);
    }

    // Each station takes the two accounts in the opposite order: the server picks one to fail,
    // that one starts over once the other is through, and both bookings are stored once.
    void deadlockIsRunAgain() {
        auto a = tdb->connect();
        auto b = tdb->connect();
        std::latch bothHoldOne(2);
        int runsA = 0, runsB = 0;
        std::string failureA, failureB;
        auto station = [&](db::Connection& c, int first, int second, int& runs, std::string& failure) {
            try {
                db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
                    ++runs;
                    c.exec(QStringLiteral("update conta set saldo = saldo + 1 where k = :pK"),
                           {{QStringLiteral("pK"), first}});
                    if (runs == 1)
                        bothHoldOne.arrive_and_wait();
                    c.exec(QStringLiteral("update conta set saldo = saldo + 1 where k = :pK"),
                           {{QStringLiteral("pK"), second}});
                });
            } catch (const std::exception& e) {
                failure = e.what();
            }
        };
        std::thread ta(station, std::ref(*a), 1, 2, std::ref(runsA), std::ref(failureA));
        std::thread tb(station, std::ref(*b), 2, 1, std::ref(runsB), std::ref(failureB));
        ta.join();
        tb.join();
        QVERIFY2(failureA.empty(), failureA.c_str());
        QVERIFY2(failureB.empty(), failureB.c_str());
        QCOMPARE(runsA + runsB, 3);
        QCOMPARE(value(QStringLiteral("select sum(saldo) from conta")), 4);
        QCOMPARE(value(QStringLiteral("select min(saldo) from conta")), 2);
    }

    // Another station holds the rows longer than this one waits: the booking gives up after the
    // limit with the message, and nothing of it is stored.
    void lockHeldPastTheLimit() {
        db::ConnectionSettings s = tdb->settings();
        s.lockTimeoutMs = 300;
        db::Connection a;
        a.open(s);
        auto holder = tdb->connect();
        db::Transaction held(*holder, db::Isolation::ReadCommitted);
        holder->exec(QStringLiteral("select * from conta where k = 1 for update"));

        int runs = 0;
        QElapsedTimer waited;
        waited.start();
        try {
            db::runBooking(a, db::Isolation::Serializable, [&](db::Transaction&) {
                ++runs;
                a.exec(QStringLiteral("insert into log values (1)"));
                a.exec(QStringLiteral("update conta set saldo = 5 where k = 1"));
            });
            QFAIL("the booking went through a held lock");
        } catch (const db::Error& e) {
            QVERIFY(e.isLockNotAvailable());
            QCOMPARE(e.message(), kBloqueio);
            QVERIFY(e.details().contains(QStringLiteral("lock timeout")));
        }
        QVERIFY(waited.elapsed() >= 300);
        QVERIFY2(waited.elapsed() < 5000,
                 qPrintable(QString::number(waited.elapsed()))); // bounded, no freeze
        QCOMPARE(runs, 1);
        held.rollback();
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 0);
        QCOMPARE(value(QStringLiteral("select saldo from conta where k = 1")), 0);
    }

    // Inside an open transaction the work runs once, in a savepoint of it.
    void insideATransactionRunsOnce() {
        auto a = tdb->connect();
        db::Transaction outer(*a);
        int runs = 0;
        db::runBooking(*a, db::Isolation::Serializable, [&](db::Transaction&) {
            ++runs;
            a->exec(QStringLiteral("insert into log values (7)"));
        });
        QCOMPARE(runs, 1);
        QVERIFY(a->inTransaction());
        outer.rollback();
        QCOMPARE(value(QStringLiteral("select count(*) from log")), 0);
    }
};

QTEST_GUILESS_MAIN(TstBooking)
#include "tst_booking.moc"
