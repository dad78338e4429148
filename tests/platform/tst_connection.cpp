#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;
using db::Params;

class TstConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

private Q_SLOTS:
    void init() { tdb = std::make_unique<test::TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    void latin1Encoding() {
        auto& c = tdb->conn();
        QCOMPARE(c.exec(QStringLiteral("show client_encoding")).text(0, 0), QStringLiteral("LATIN1"));
        QCOMPARE(c.exec(QStringLiteral("select pg_encoding_to_char(encoding) from pg_database where datname = "
                                       "current_database()")).text(0, 0),
                 QStringLiteral("LATIN1"));
        c.exec(QStringLiteral("create table t (s varchar(60))"));
        c.exec(QStringLiteral("insert into t values (:pS)"), {{QStringLiteral("pS"), QStringLiteral("Ação")}});
        QCOMPARE(c.exec(QStringLiteral("select s, length(s) as n from t")).text(0, 0), QStringLiteral("Ação"));
        QCOMPARE(c.exec(QStringLiteral("select length(s) from t")).integer(0, 0), 4);
    }

    void textOutsideLatin1IsMappedNotRefused() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (s varchar(60))"));
        // a supplier's XML with typographic dashes and quotes, a euro sign and a Cyrillic letter
        c.exec(QStringLiteral("insert into t values (:pS)"),
               {{QStringLiteral("pS"), QStringLiteral("Caf\u00e9 \u2013 \u201cbom\u201d \u20ac1\u2026 \u0436 \u0103")}});
        QCOMPARE(c.exec(QStringLiteral("select s from t")).text(0, 0), QStringLiteral("Café - \"bom\" EUR1... ? a"));
        QCOMPARE(db::toLatin1(QStringLiteral("a\u0303o")), QByteArray("\xe3o")); // composed first
    }

    void parametersNeverBecomeSql() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (s text, n integer)"));
        const QString hostile = QStringLiteral("x'); drop table t; -- :pN \" \\ ''");
        c.exec(QStringLiteral("insert into t (s, n) values (:pS, :pN)"),
               {{QStringLiteral("pS"), hostile}, {QStringLiteral("pN"), 7}});
        const auto r = c.exec(QStringLiteral("select s, n from t where s = :PS"), {{QStringLiteral("ps"), hostile}});
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, QStringLiteral("S")), hostile);
        QCOMPARE(*r.integer(0, QStringLiteral("n")), 7);
    }

    void prepareRewritesOnlyRealParameters() {
        const auto p = db::Connection::prepare(QStringLiteral(
            "select ':no', \":no\", x::text, E'\\':no', $q$ :no $q$ /* :no */ from t where a = :pA and b = :pB "
            "and c = :pA -- :no"));
        QCOMPARE(p.names, (QStringList{QStringLiteral("pA"), QStringLiteral("pB")}));
        QCOMPARE(QString::fromLatin1(p.sql),
                 QStringLiteral("select ':no', \":no\", x::text, E'\\':no', $q$ :no $q$ /* :no */ from t where a = $1 "
                                "and b = $2 and c = $1 -- :no"));
    }

    void missingOrExtraParameterIsAnError() {
        auto& c = tdb->conn();
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select :a::int")));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select 1"), {{QStringLiteral("x"), 1}}));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select :a::numeric"), {{QStringLiteral("a"), 1.5}}));
    }

    void typedGetters() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral(
            "create table t (m numeric(14,2), q numeric(10,4), d date, h time, ts timestamp, f varchar(1), b boolean, "
            "i integer, bin bytea, z numeric(14,2))"));
        c.exec(QStringLiteral("insert into t values (:m, :q, :d, :h, :ts, :f, :b, :i, :bin, null)"),
               {{QStringLiteral("m"), QVariant::fromValue(Decimal::fromString("1234.56"))},
                {QStringLiteral("q"), QVariant::fromValue(Decimal::fromString("0.0005"))},
                {QStringLiteral("d"), QDate(2026, 12, 16)},
                {QStringLiteral("h"), QTime(18, 30, 5)},
                {QStringLiteral("ts"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600))},
                {QStringLiteral("f"), QStringLiteral("S")},
                {QStringLiteral("b"), false},
                {QStringLiteral("i"), 42},
                {QStringLiteral("bin"), QByteArray("\x00\x01\xff", 3)}});
        const auto r = c.exec(QStringLiteral("select * from t"));
        QCOMPARE(r.decimal(0, QStringLiteral("m"))->toString(), QStringLiteral("1234.56"));
        QCOMPARE(r.decimal(0, QStringLiteral("q"))->toString(), QStringLiteral("0.0005"));
        QCOMPARE(*r.date(0, QStringLiteral("d")), QDate(2026, 12, 16));
        QCOMPARE(*r.time(0, QStringLiteral("h")), QTime(18, 30, 5));
        QCOMPARE(*r.timestamp(0, QStringLiteral("ts")), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600)));
        QCOMPARE(*r.flag(0, QStringLiteral("f")), true);
        QCOMPARE(*r.flag(0, QStringLiteral("b")), false);
        QCOMPARE(*r.integer(0, QStringLiteral("I")), 42);
        QCOMPARE(*r.bytes(0, QStringLiteral("bin")), QByteArray("\x00\x01\xff", 3));
        QVERIFY(r.isNull(0, QStringLiteral("z")));
        QVERIFY(!r.decimal(0, QStringLiteral("z")).has_value());
        QCOMPARE(r.text(0, QStringLiteral("z")), QString());
        QVERIFY_THROWS_EXCEPTION(db::Error, r.text(0, QStringLiteral("nao_existe")));
        QVERIFY_THROWS_EXCEPTION(db::Error, r.text(1, 0));
    }

    void errorsCarryServerMessageAndState() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer primary key)"));
        c.exec(QStringLiteral("insert into t values (1)"));
        try {
            c.exec(QStringLiteral("insert into t values (1)"));
            QFAIL("duplicate accepted");
        } catch (const db::Error& e) {
            QVERIFY(e.isUniqueViolation());
            QVERIFY(e.message().contains(QStringLiteral("t_pkey")));
        }
        try {
            c.exec(QStringLiteral("select * from nao_existe"));
            QFAIL("missing table accepted");
        } catch (const db::Error& e) {
            QVERIFY(e.isUndefinedTable());
            QVERIFY(e.message().contains(QStringLiteral("nao_existe")));
        }
    }

    void batchIsAllOrNothing() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer primary key)"));
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 c.execBatch(QStringLiteral("insert into t values (1);\ncreate table u (x int);\n"
                                                            "insert into t values (1);")));
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
        QCOMPARE(c.exec(QStringLiteral("select 1 from pg_class where relname = 'u'")).rows(), 0);
        c.execBatch(QStringLiteral("insert into t values (1); insert into t values (2)"));
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 2);
    }

    void transactionRollsBackUnlessCommitted() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer)"));
        try {
            db::Transaction tr(c);
            tr.lock({QStringLiteral("T")});
            c.exec(QStringLiteral("insert into t values (1)"));
            throw std::runtime_error("falha no meio da gravação");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
        {
            db::Transaction tr(c, db::Isolation::Serializable);
            QCOMPARE(c.exec(QStringLiteral("show transaction_isolation")).text(0, 0), QStringLiteral("serializable"));
            c.exec(QStringLiteral("insert into t values (2)"));
            {
                db::Transaction inner(c); // a savepoint
                c.exec(QStringLiteral("insert into t values (3)"));
            }
            tr.commit();
        }
        QCOMPARE(*c.exec(QStringLiteral("select sum(k) from t")).integer(0, 0), 2);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Transaction(c).lock({QStringLiteral("t")}, QStringLiteral("FOO")));
    }

    void lockKeepsOtherStationsOut() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer)"));
        auto other = tdb->connect();
        other->exec(QStringLiteral("set lock_timeout = '200ms'"));
        db::Transaction tr(c);
        tr.lock({QStringLiteral("t")});
        try {
            other->exec(QStringLiteral("select * from t"));
            QFAIL("read through an exclusive lock");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("55P03"));
        }
        tr.rollback();
        QCOMPARE(other->exec(QStringLiteral("select * from t")).rows(), 0);
    }

    void identifiers() {
        QCOMPARE(db::identifier(QStringLiteral("TMPVENDAS2_3")), QStringLiteral("\"tmpvendas2_3\""));
        QCOMPARE(db::stationTable(QStringLiteral("TmpVendas1"), QStringLiteral(" 3 ")), QStringLiteral("\"tmpvendas1_3\""));
        for (const char* bad : {"a;drop", "x y", "\"q\"", "", "1abc"})
            QVERIFY_THROWS_EXCEPTION(db::Error, db::identifier(QString::fromLatin1(bad)));
        for (const char* bad : {"3;x", "-1", "1.5", "", "abc"})
            QVERIFY_THROWS_EXCEPTION(db::Error, db::stationTable(QStringLiteral("TmpVendas1"), QString::fromLatin1(bad)));
    }

    void lostConnectionIsReported() {
        auto victim = tdb->connect();
        const qint64 pid = *victim->exec(QStringLiteral("select pg_backend_pid()")).integer(0, 0);
        tdb->conn().exec(QStringLiteral("select pg_terminate_backend(:p)"), {{QStringLiteral("p"), pid}});
        try {
            victim->exec(QStringLiteral("select 1"));
            QFAIL("a dead connection answered");
        } catch (const db::Error& e) {
            QVERIFY2(e.isConnectionFailure(), qPrintable(e.sqlState() + u' ' + e.message()));
        }
    }

    void badServerRefusesWithMessage() {
        db::ConnectionSettings s = tdb->settings();
        s.database = QStringLiteral("nao_existe_db");
        db::Connection c;
        try {
            c.open(s);
            QFAIL("connected to a missing database");
        } catch (const db::Error& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível conectar ao banco de dados")));
            QVERIFY(e.message().contains(QStringLiteral("nao_existe_db")));
        }
        QVERIFY(!c.isOpen());
    }
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
