/*
 * Runs the database layer against a live PostgreSQL server, one fresh test database per test. The
 * tests go from encoding, named parameters, typed results and error texts through transactions and
 * table locks to prepared statements and sessions that die. A lost session is staged by ending the
 * connection's own server process, and the generation number then tells whether a new session took
 * its place. Where the outcome matters, a later query reads back what was stored, so a test checks
 * both the message and the data.
 */
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <atomic>
#include <optional>
#include <thread>

using namespace tulvar;
using db::Params;

// QtTest takes the private slots as tests and calls init before and cleanup after each one, once
// per row for those with a _data slot. The database in tdb is the one state they share; further
// connections are locals of a test and are gone before cleanup destroys it.
class TstConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    // The message of the db::Error `work` throws; empty when it throws none.
    template <typename F> static QString failureOf(F&& work) {
        // Only db::Error is caught, so an exception of another type still fails the test instead
        // of passing for a message. As no failure gives an empty string, comparing the result with
        // an expected text also catches work that wrongly succeeded.
        try {
            work();
        } catch (const db::Error& e) {
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    // The tests create t, u and s without dropping them, so they rely on starting in a database
    // where these names are free.
    void init() { tdb = std::make_unique<test::TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    void latin1Encoding() {
        auto& c = tdb->conn();
        // Two encodings are checked here: the one the session speaks, then the one the database
        // stores, read from the catalogue.
        QCOMPARE(c.exec(QStringLiteral("show client_encoding")).text(0, 0), QStringLiteral("LATIN1"));
        QCOMPARE(
            c.exec(QStringLiteral("select pg_encoding_to_char(encoding) from pg_database where datname = "
                                  "current_database()"))
                .text(0, 0),
            QStringLiteral("LATIN1"));
        c.exec(QStringLiteral("create table t (s varchar(60))"));
        c.exec(QStringLiteral("insert into t values (:pS)"),
               {{QStringLiteral("pS"), QStringLiteral("Ação")}});
        QCOMPARE(c.exec(QStringLiteral("select s, length(s) as n from t")).text(0, 0),
                 QStringLiteral("Ação"));
        // The length is the real check. "Ação" has 4 characters but 6 bytes in UTF-8; UTF-8 bytes
        // sent under a LATIN1 session would be stored as 6 characters and might still read back
        // looking right.
        QCOMPARE(c.exec(QStringLiteral("select length(s) from t")).integer(0, 0), 4);
    }

    void textOutsideLatin1IsMappedNotRefused() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (s varchar(60))"));
        // a supplier's XML with typographic dashes and quotes, a euro sign and a Cyrillic letter
        c.exec(QStringLiteral("insert into t values (:pS)"),
               {{QStringLiteral("pS"),
                 QStringLiteral("Caf\u00e9 \u2013 \u201cbom\u201d \u20ac1\u2026 \u0436 \u0103")}});
        // The é exists in Latin-1 and stays. Dashes and curly quotes become their plain forms, the
        // euro sign and the ellipsis grow to three characters each, ă loses its accent, and the
        // Cyrillic letter, with no counterpart, becomes a question mark. Text can thus get longer
        // on its way into a sized column.
        QCOMPARE(c.exec(QStringLiteral("select s from t")).text(0, 0),
                 QStringLiteral("Café - \"bom\" EUR1... ? a"));
        // U+0303 is the combining tilde: with the a before it, it forms ã, the single byte E3 in
        // Latin-1. The escape in the expected bytes ends there, since o is not a hexadecimal
        // digit.
        QCOMPARE(db::toLatin1(QStringLiteral("a\u0303o")), QByteArray("\xe3o")); // composed first
    }

    void parametersNeverBecomeSql() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (s text, n integer)"));
        // The value holds a closing quote, a second statement, a comment mark, the name of the
        // other parameter, a backslash and double quotes. Pasting values into the text would break
        // on one of these, or replace the :pN inside the value.
        const QString hostile = QStringLiteral("x'); drop table t; -- :pN \" \\ ''");
        c.exec(QStringLiteral("insert into t (s, n) values (:pS, :pN)"),
               {{QStringLiteral("pS"), hostile}, {QStringLiteral("pN"), 7}});
        // Names match whatever their case, for parameters (:PS is given as ps) and for columns (S
        // finds s). The comparison in the where clause also shows that the value arrives the same
        // in an insert and in a condition.
        const auto r =
            c.exec(QStringLiteral("select s, n from t where s = :PS"), {{QStringLiteral("ps"), hostile}});
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, QStringLiteral("S")), hostile);
        QCOMPARE(*r.integer(0, QStringLiteral("n")), 7);
    }

    void prepareRewritesOnlyRealParameters() {
        // Each :no sits where a colon is not a parameter: a string, a quoted identifier, an escape
        // string, a dollar-quoted string and both kinds of comment; x::text is a cast. In the
        // escape string the backslash keeps the quote from ending it, so a scanner that ignored
        // this would take the :no after it for a parameter.
        const auto p =
            db::Connection::prepare(QStringLiteral("select ':no', \":no\", x::text, E'\\':no', $q$ :no $q$ "
                                                   "/* :no */ from t where a = :pA and b = :pB "
                                                   "and c = :pA -- :no"));
        // Names are listed once, in order of first use, and the position in the list gives the
        // number: pA is $1 and pB is $2. The second :pA uses $1 again, so three uses need two
        // values.
        QCOMPARE(p.names, (QStringList{QStringLiteral("pA"), QStringLiteral("pB")}));
        QCOMPARE(QString::fromLatin1(p.sql),
                 QStringLiteral(
                     "select ':no', \":no\", x::text, E'\\':no', $q$ :no $q$ /* :no */ from t where a = $1 "
                     "and b = $2 and c = $1 -- :no"));
    }

    void missingOrExtraParameterIsAnError() {
        auto& c = tdb->conn();
        // A parameter in the text without a value is refused, and so is a value whose name the
        // text does not use, which catches a misspelt name on either side.
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select :a::int")));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select 1"), {{QStringLiteral("x"), 1}}));
        // Name and value match here, so what is refused is the type: 1.5 is a binary double. Exact
        // fractions are passed as Decimal, as typedGetters does.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 c.exec(QStringLiteral("select :a::numeric"), {{QStringLiteral("a"), 1.5}}));
    }

    // Parameters given in another order than the text names them, in another case, one name given
    // twice (the last value counts): a statement of hundreds of rows binds each to its own value.
    void manyParametersMatchByName() {
        auto& c = tdb->conn();
        QStringList termos;
        Params p;
        for (int i = 0; i < 300; ++i)
            termos << QStringLiteral(":pV%1::int").arg(i);
        // Values go in from 299 down to 0, odd ones as PV and even ones as pv, while the text
        // names them upwards as pV. Matching by position or by exact case would therefore bind
        // wrongly or fail.
        for (int i = 299; i >= 0; --i)
            p.append({(i % 2 ? QStringLiteral("PV%1") : QStringLiteral("pv%1")).arg(i), i * 10});
        // This gives pV7 a second time: 7 replaces the 70 from the loop, and the extra entry does
        // not count as an unused parameter.
        p.append({QStringLiteral("Pv7"), 7});
        const auto r = c.exec(QStringLiteral("select ") + termos.join(QStringLiteral(" + ")) +
                                  QStringLiteral(" as soma, :pV7::int as sete, :pV299::int as ultimo"),
                              p);
        // The values i * 10 for 0 to 299 add up to 448500; taking out the 70 of pV7 and adding its
        // later 7 gives 448437. A single swapped pair would not change this sum, so two values are
        // also checked alone.
        QCOMPARE(*r.integer(0, QStringLiteral("SOMA")), 10LL * (299 * 300 / 2) - 70 + 7);
        QCOMPARE(*r.integer(0, QStringLiteral("sete")), 7);
        QCOMPARE(*r.integer(0, QStringLiteral("Ultimo")), 2990);
    }

    void typedGetters() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (m numeric(14,2), q numeric(10,4), d date, h time, ts "
                              "timestamp, f varchar(1), b boolean, "
                              "i integer, bin bytea, z numeric(14,2))"));
        // The byte array is given its length, 3, because it starts with a zero byte and would
        // otherwise end there. The last column is a literal null, to try the getters on a missing
        // value.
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
        // A flag can be stored in two ways, and the same getter reads both: the letter S in a
        // varchar(1) column and a real SQL boolean.
        QCOMPARE(*r.flag(0, QStringLiteral("f")), true);
        QCOMPARE(*r.flag(0, QStringLiteral("b")), false);
        QCOMPARE(*r.integer(0, QStringLiteral("I")), 42);
        QCOMPARE(*r.bytes(0, QStringLiteral("bin")), QByteArray("\x00\x01\xff", 3));
        // A null is told apart by isNull or by an empty optional. text() gives an empty string for
        // it, so a caller that must distinguish null from empty text cannot rely on text() alone.
        QVERIFY(r.isNull(0, QStringLiteral("z")));
        QVERIFY(!r.decimal(0, QStringLiteral("z")).has_value());
        QCOMPARE(r.text(0, QStringLiteral("z")), QString());
        // An unknown column and a row past the end (the result has row 0 only) throw instead of
        // looking like null, so a misspelt column name does not pass for missing data.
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
            // The user's message is fixed Portuguese text without server wording. The constraint
            // name, which PostgreSQL forms as t_pkey from the table name, and the offending key
            // are kept for support in serverMessage and details, with the SQLSTATE at the very
            // end.
            QVERIFY(e.isUniqueViolation());
            QCOMPARE(e.message(),
                     QStringLiteral("Já existe um registro com esta mesma chave (código ou número "
                                    "repetido). Nada foi gravado."));
            QVERIFY(e.serverMessage().contains(QStringLiteral("t_pkey")));
            QVERIFY(e.details().contains(QStringLiteral("t_pkey")));
            QVERIFY(e.details().contains(QStringLiteral("Key (k)=(1)")));
            QVERIFY(e.details().endsWith(QStringLiteral("SQLSTATE 23505")));
        }
        try {
            c.exec(QStringLiteral("select * from nao_existe"));
            QFAIL("missing table accepted");
        } catch (const db::Error& e) {
            QVERIFY(e.isUndefinedTable());
            // This state has no text of its own, so the message is a general prefix followed by
            // what the server said, and the user still sees the name of the missing table.
            QCOMPARE(e.message(), QStringLiteral("Erro no banco de dados: ") + e.serverMessage());
            QVERIFY(e.message().contains(QStringLiteral("nao_existe")));
        }
    }

    // What a store meets, provoked on the real server: the user reads Portuguese, the server's
    // text stays in the details.
    void failureMessages_data() {
        // A row's `before` statements prepare the session, then `statement` must fail with the
        // given state and user message, with `server` found somewhere in the details. To cover
        // another translated failure, add a row.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("server");
        QTest::newRow("unique violation")
            << QStringList{QStringLiteral("create table t (k integer primary key)"),
                           QStringLiteral("insert into t values (1)")}
            << QStringLiteral("insert into t values (1)") << QStringLiteral("23505")
            << QStringLiteral(
                   "Já existe um registro com esta mesma chave (código ou número repetido). Nada foi "
                   "gravado.")
            << QStringLiteral("duplicate key");
        // The timeout of 100 milliseconds runs out long before the sleep of 3 seconds, so the
        // server itself cancels the statement.
        QTest::newRow("statement cancelled")
            << QStringList{QStringLiteral("set statement_timeout = 100")}
            << QStringLiteral("select pg_sleep(3)") << QStringLiteral("57014")
            << QStringLiteral("A operação foi cancelada antes de terminar. Nada foi gravado.")
            << QStringLiteral("canceling statement");
        QTest::newRow("any other") << QStringList{} << QStringLiteral("select 1 / 0")
                                   << QStringLiteral("22012")
                                   << QStringLiteral("Erro no banco de dados: division by zero")
                                   << QStringLiteral("division by zero");
    }
    void failureMessages() {
        QFETCH(QStringList, before);
        QFETCH(QString, statement);
        auto& c = tdb->conn();
        for (const QString& s : before)
            c.exec(s);
        try {
            c.exec(statement);
            QFAIL("the statement did not fail");
        } catch (const db::Error& e) {
            QTEST(e.sqlState(), "state");
            QTEST(e.message(), "message");
            QFETCH(QString, server);
            QVERIFY2(e.details().contains(server), qPrintable(e.details()));
        }
        // Outside a transaction a failed statement leaves nothing to clean up: the same connection
        // must answer the next one at once.
        QCOMPARE(c.exec(QStringLiteral("select 1")).integer(0, 0), 1);
    }

    void batchIsAllOrNothing() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer primary key)"));
        // The third statement repeats key 1 and fails. PostgreSQL undoes table creation as it does
        // inserts, so both the row and table u must be gone.
        QVERIFY_THROWS_EXCEPTION(
            db::Error, c.execBatch(QStringLiteral("insert into t values (1);\ncreate table u (x int);\n"
                                                  "insert into t values (1);")));
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
        // Looked up in the catalogue, because a select on u itself would throw when the table is
        // rightly absent.
        QCOMPARE(c.exec(QStringLiteral("select 1 from pg_class where relname = 'u'")).rows(), 0);
        c.execBatch(QStringLiteral("insert into t values (1); insert into t values (2)"));
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 2);
    }

    void transactionRollsBackUnlessCommitted() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer)"));
        try {
            // The exception leaves the block without a commit, so the guard's destructor has to
            // roll back. The error is deliberately not a db::Error: the rollback depends on
            // leaving the scope, not on what was thrown.
            db::Transaction tr(c);
            // The name is given as T while the table is t, so lock must fold the case before it
            // quotes the name.
            tr.lock({QStringLiteral("T")});
            c.exec(QStringLiteral("insert into t values (1)"));
            throw std::runtime_error("falha no meio da gravação");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
        {
            db::Transaction tr(c, db::Isolation::Serializable);
            QCOMPARE(c.exec(QStringLiteral("show transaction_isolation")).text(0, 0),
                     QStringLiteral("serializable"));
            c.exec(QStringLiteral("insert into t values (2)"));
            {
                // A guard opened inside another does not end the outer transaction. This one
                // leaves without a commit, so row 3 is undone while row 2 stays and is stored by
                // the outer commit: the sum read afterwards is 2, not 5.
                db::Transaction inner(c); // a savepoint
                c.exec(QStringLiteral("insert into t values (3)"));
            }
            tr.commit();
        }
        QCOMPARE(*c.exec(QStringLiteral("select sum(k) from t")).integer(0, 0), 2);
        // The second argument names the lock mode, and a word that is no mode must end in an
        // error. The temporary guard ends as the exception passes, so no transaction stays open.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 db::Transaction(c).lock({QStringLiteral("t")}, QStringLiteral("FOO")));
    }

    void lockKeepsOtherStationsOut() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer)"));
        auto other = tdb->connect();
        // Without this the refused read would wait for the session's default limit, 10 seconds as
        // sessionDefaults shows.
        other->exec(QStringLiteral("set lock_timeout = '200ms'"));
        db::Transaction tr(c);
        // A plain select conflicts with just one PostgreSQL table lock, ACCESS EXCLUSIVE. The read
        // refused below therefore fixes the default mode: a weaker one would let other stations
        // read.
        tr.lock({QStringLiteral("t")});
        try {
            other->exec(QStringLiteral("select * from t"));
            QFAIL("read through an exclusive lock");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("55P03"));
        }
        // The lock lasts until its transaction ends, so the rollback frees the table and the same
        // read on the other connection goes through.
        tr.rollback();
        QCOMPARE(other->exec(QStringLiteral("select * from t")).rows(), 0);
    }

    void identifiers() {
        // A quoted name is matched exactly by the server, so it is first folded to lower case, as
        // the server does with unquoted names. Both spellings then reach the same table.
        QCOMPARE(db::identifier(QStringLiteral("TMPVENDAS2_3")), QStringLiteral("\"tmpvendas2_3\""));
        QCOMPARE(db::stationTable(QStringLiteral("TmpVendas1"), QStringLiteral(" 3 ")),
                 QStringLiteral("\"tmpvendas1_3\""));
        // Quoting is no substitute for the check: these are refused for a character other than a
        // letter, digit or underscore, for being empty, or for starting with a digit.
        for (const char* bad : {"a;drop", "x y", "\"q\"", "", "1abc"})
            QVERIFY_THROWS_EXCEPTION(db::Error, db::identifier(QString::fromLatin1(bad)));
        // The station must be digits once the spaces around it are trimmed: " 3 " passes above,
        // while a sign, a decimal point, letters or nothing at all are refused.
        for (const char* bad : {"3;x", "-1", "1.5", "", "abc"})
            QVERIFY_THROWS_EXCEPTION(
                db::Error, db::stationTable(QStringLiteral("TmpVendas1"), QString::fromLatin1(bad)));
    }

    // The server process ended between two statements (an administrator, a restart): the next
    // statement runs once on a new session with every setting the layer gives a session.
    void reconnectsBetweenStatements() {
        db::ConnectionSettings s = tdb->settings();
        s.applicationName = QStringLiteral("tulvar-reconexao");
        // An odd value on purpose: PostgreSQL shows a time in the largest unit that fits evenly,
        // so 4321 stays "4321ms", and it cannot be mistaken for the default, shown as "10s".
        s.lockTimeoutMs = 4321;
        db::Connection c;
        c.open(s);
        c.exec(QStringLiteral("create table t (s varchar(20))"));
        const qint64 before = test::backendPid(c);
        const quint64 generation = c.generation();
        test::terminateBackend(before);
        // This is the first statement to meet the dead session. Its accented text also shows that
        // the encoding was set on the new session before the insert ran, not after.
        c.exec(QStringLiteral("insert into t values (:pS)"),
               {{QStringLiteral("pS"), QStringLiteral("Ação")}});
        QVERIFY(test::backendPid(c) != before);
        // The generation goes up by one for each session that replaces another, so exactly one
        // reconnect took place.
        QCOMPARE(c.generation(), generation + 1);
        const auto r = c.exec(QStringLiteral("select s, length(s) from t"));
        QCOMPARE(r.rows(), 1); // run once, not twice
        QCOMPARE(r.text(0, 0), QStringLiteral("Ação"));
        QCOMPARE(r.integer(0, 1), 4);
        const auto shown = [&](const char* setting) {
            return c
                .exec(QStringLiteral("select current_setting(:p)"),
                      {{QStringLiteral("p"), QString::fromLatin1(setting)}})
                .text(0, 0);
        };
        QCOMPARE(shown("client_encoding"), QStringLiteral("LATIN1"));
        QCOMPARE(shown("DateStyle"), QStringLiteral("ISO, YMD"));
        QCOMPARE(shown("IntervalStyle"), QStringLiteral("postgres"));
        QCOMPARE(shown("application_name"), QStringLiteral("tulvar-reconexao"));
        QCOMPARE(shown("lock_timeout"), QStringLiteral("4321ms"));
        // Adding a day to a date gives text in the session's date style; reading it back correctly
        // shows that the style on the new session is the one the date getter expects.
        QCOMPARE(*c.exec(QStringLiteral("select date '2026-12-16' + 1")).date(0, 0), QDate(2026, 12, 17));
    }

    void sessionDefaults() {
        QCOMPARE(tdb->conn().exec(QStringLiteral("show lock_timeout")).text(0, 0), QStringLiteral("10s"));
        QCOMPARE(tdb->conn().exec(QStringLiteral("show jit")).text(0, 0), QStringLiteral("off"));
    }

    // Inside the scope a statement is prepared once per session and run by name; outside it, and
    // in a new session, statements go unnamed again; a refused statement reports its own failure.
    void reusedStatements() {
        db::Connection& c = tdb->conn();
        c.exec(QStringLiteral("create table t (n integer)"));
        const QString insere = QStringLiteral("insert into t values (:pN)");
        // The view lists the named statements of the current session. The count runs through the
        // same connection, so within a reuse scope it is prepared too and counts itself; outside
        // one it goes unnamed and does not appear.
        const auto preparadas = [&] {
            return c.exec(QStringLiteral("select count(*) from pg_prepared_statements"))
                .integerOr(0, "count", -1);
        };
        c.exec(insere, {{QStringLiteral("pN"), 1}});
        const auto recusada = [&] {
            c.exec(QStringLiteral("select * from nao_existe where n = :pN"), {{QStringLiteral("pN"), 1}});
        };
        const QString semNome = failureOf(recusada);
        QCOMPARE(preparadas(), 0);
        {
            const db::ReusedStatements reuso(c);
            for (int n = 2; n <= 4; ++n)
                c.exec(insere, {{QStringLiteral("pN"), n}});
            {
                // Scopes nest: the insert in here uses the statement already prepared, and the end
                // of the inner scope must not switch off reuse for the outer one.
                const db::ReusedStatements dentro(c);
                c.exec(insere, {{QStringLiteral("pN"), 5}});
            }
            // The insert once, and the count itself.
            QCOMPARE(preparadas(), 2);
            QCOMPARE(c.exec(QStringLiteral("select count(*) from pg_prepared_statements where statement like "
                                           "'insert into t%'"))
                         .integerOr(0, "count", -1),
                     1);
            QCOMPARE(failureOf(recusada), semNome);
            QVERIFY(semNome.contains(QStringLiteral("nao_existe")));
            // Prepared statements die with their session. If the connection still took the insert
            // as prepared, the next run would name a statement the new session does not know. The
            // count is 2 again afterwards: the insert and the count itself, both prepared anew.
            test::terminateBackend(test::backendPid(c));
            c.exec(insere, {{QStringLiteral("pN"), 6}});
            c.exec(insere, {{QStringLiteral("pN"), 7}});
            QCOMPARE(preparadas(), 2);
        }
        c.exec(QStringLiteral("select 1 where 1 = :pN"), {{QStringLiteral("pN"), 1}});
        // Leaving the scope stops new statements from being prepared but does not discard the
        // existing ones: the two from before remain and the select just run is not added.
        QCOMPARE(preparadas(), 2);
        QCOMPARE(c.exec(QStringLiteral("select string_agg(n::text, ',' order by n) from t")).text(0, 0),
                 QStringLiteral("1,2,3,4,5,6,7"));
    }

    // A read that comes back is prepared from its second run on, one run once never; a prepared
    // "select *" whose table gained a column meanwhile runs afresh and returns it.
    void reusedOnRepeat() {
        db::Connection& c = tdb->conn();
        c.execBatch(QStringLiteral("create table t (n integer); insert into t values (1), (2)"));
        // The pattern cannot match the counting query, whose text begins with "select count", so
        // this count does not include itself.
        const auto preparadas = [&] {
            return c
                .exec(QStringLiteral("select count(*) from pg_prepared_statements where statement like :p"),
                      {{QStringLiteral("p"), QStringLiteral("select * from t %")}})
                .integerOr(0, "count", -1);
        };
        const auto le = [&](int n) {
            // A new scope is opened on each call, so what tells a first run from a repeat must
            // outlive the scope. It goes by the statement text, since the second call, which gets
            // it prepared, passes a different value.
            const db::ReusedStatements reuso(c, db::ReusedStatements::Quando::NaRepeticao);
            return c.exec(QStringLiteral("select * from t where n >= :pN order by n"),
                          {{QStringLiteral("pN"), n}});
        };
        QCOMPARE(le(1).rows(), 2);
        QCOMPARE(preparadas(), 0);
        QCOMPARE(le(2).rows(), 1);
        QCOMPARE(preparadas(), 1);
        QCOMPARE(le(1).rows(), 2);
        QCOMPARE(preparadas(), 1);

        c.execBatch(QStringLiteral(
            "alter table t add column nome varchar(10); update t set nome = 'UM' where n = 1"));
        // PostgreSQL refuses to run a prepared statement whose result columns have changed. The
        // caller must not notice: the read is run again and brings the new column. The count at
        // the end is still 1, so no second copy piles up.
        const db::Result r = le(1);
        QCOMPARE(r.columnNames(), (QStringList{QStringLiteral("n"), QStringLiteral("nome")}));
        QCOMPARE(r.text(0, "nome"), QStringLiteral("UM"));
        QCOMPARE(le(2).text(0, "n"), QStringLiteral("2"));
        QCOMPARE(preparadas(), 1);
    }

    // In a GenericPlans scope a statement run by name runs with the server's generic plan from
    // its first run, whatever its values, in the one round trip it took before; every other
    // statement, and the same one outside the scope, is planned for its values as before: the
    // setting is back once the statement is answered, also when it fails (inside a transaction
    // too), when its table changed columns (run again) and after a lost session.
    void genericPlansForTheirStatementAlone() {
        db::Connection& c = tdb->conn();
        c.execBatch(QStringLiteral("create table t (n integer primary key); "
                                   "insert into t select generate_series(1, 1000)"));
        const QString le = QStringLiteral("select * from t where n >= :pN order by n limit 3");
        const QString outra = QStringLiteral("select n from t where n <= :pN order by n desc limit 3");
        // PostgreSQL counts for each prepared statement how often it ran with a generic and with a
        // custom plan; the pair holds them in that order. The pattern should fit one statement, as
        // just the first row is read.
        const auto planos = [&](const QString& como) {
            const db::Result r =
                c.exec(QStringLiteral("select generic_plans, custom_plans from pg_prepared_statements where "
                                      "statement like :p"),
                       {{QStringLiteral("p"), como}});
            return QPair<qint64, qint64>(r.integerOr(0, "generic_plans", -1),
                                         r.integerOr(0, "custom_plans", -1));
        };
        const auto modo = [&] { return c.exec(QStringLiteral("show plan_cache_mode")).text(0, 0); };
        const db::ReusedStatements reuso(c);
        const db::Traffic antes = db::traffic(c);
        {
            const db::GenericPlans umPlano(c);
            for (int n : {1, 500, 998})
                QCOMPARE(c.exec(le, {{QStringLiteral("pN"), n}}).integer(0, 0), n);
        }
        // Taken before the checks below, because their own queries would add to the traffic. Three
        // runs cost three round trips and nine statements: each run carries the select together
        // with the statements that set the plan mode and put it back.
        const db::Traffic depois = db::traffic(c);
        // Each run one round trip, the first too: its statement is prepared in the same one.
        QCOMPARE(depois.roundTrips - antes.roundTrips, 3u);
        QCOMPARE(depois.statements - antes.statements, 9u);
        QCOMPARE(planos(QStringLiteral("select * from t where n >= % limit 3")),
                 (QPair<qint64, qint64>(3, 0)));
        QCOMPARE(modo(), QStringLiteral("auto"));
        // In the mode "auto" the server plans the first runs of a prepared statement for their
        // values, so two runs give 0 generic and 2 custom plans. A mode left over from the scope
        // would show up here as generic ones.
        for (int n : {3, 600})
            QCOMPARE(c.exec(outra, {{QStringLiteral("pN"), n}}).integer(0, 0), n);
        QCOMPARE(c.exec(le, {{QStringLiteral("pN"), 7}}).integer(0, 0), 7);
        QCOMPARE(planos(QStringLiteral("select n from t where n <= % limit 3")),
                 (QPair<qint64, qint64>(0, 2)));
        // The run with 7 outside the scope used the same prepared statement and was planned for
        // its value: 3 generic plans from before and 1 custom.
        QCOMPARE(planos(QStringLiteral("select * from t where n >= % limit 3")),
                 (QPair<qint64, qint64>(3, 1)));

        const auto umPlano = [&](const QString& sql, int n) {
            const db::GenericPlans p(c);
            return c.exec(sql, {{QStringLiteral("pN"), n}});
        };
        const QString divide = QStringLiteral("select 10 / :pN as q from t where n = 1");
        QCOMPARE(umPlano(divide, 5).integer(0, 0), 2);
        QVERIFY(!failureOf([&] { umPlano(divide, 0); }).isEmpty());
        QCOMPARE(modo(), QStringLiteral("auto"));
        // Inside a transaction a failed statement makes the server refuse further ones until the
        // rollback, so the mode can be read again only after it. The successful run that follows
        // is checked before its commit, while the transaction is still open.
        c.exec(QStringLiteral("begin"));
        QVERIFY(!failureOf([&] { umPlano(divide, 0); }).isEmpty());
        c.exec(QStringLiteral("rollback"));
        QCOMPARE(modo(), QStringLiteral("auto"));
        c.exec(QStringLiteral("begin"));
        QCOMPARE(umPlano(divide, 2).integer(0, 0), 5);
        QCOMPARE(modo(), QStringLiteral("auto"));
        c.exec(QStringLiteral("commit"));
        // Four runs, with 5, 0, 0 and 2, and four generic plans: the two divisions by zero count
        // as well, because the plan is chosen before the statement fails. The pattern has $1 since
        // that is how the server received :pN.
        QCOMPARE(planos(QStringLiteral("select % / $1 as q from t where n = %")),
                 (QPair<qint64, qint64>(4, 0)));
        // refused when prepared with its first run: the failure the unnamed statement meets, each
        // time (nothing was kept as prepared), and the session goes on as it was
        const QString semColuna = QStringLiteral("select nada from t where n = :pN");
        // The second pass matters: had the first left the statement marked as prepared, the server
        // would now complain of an unknown prepared statement instead of the missing column.
        for (int vez = 0; vez < 2; ++vez) {
            const QString falha = failureOf([&] { umPlano(semColuna, 1); });
            QVERIFY2(falha.contains(QStringLiteral("nada")) && !falha.contains(QStringLiteral("tulvar_r")),
                     qPrintable(falha));
            QCOMPARE(modo(), QStringLiteral("auto"));
        }
        QCOMPARE(umPlano(le, 5).integer(0, 0), 5);

        c.exec(QStringLiteral("alter table t add column nome varchar(10)"));
        const db::Result r = umPlano(le, 10);
        QCOMPARE(r.columnNames(), (QStringList{QStringLiteral("n"), QStringLiteral("nome")}));
        QCOMPARE(r.integer(2, 0), 12);
        QCOMPARE(modo(), QStringLiteral("auto"));

        test::terminateBackend(test::backendPid(c));
        // the session found gone before the statement is sent: it goes to a new one
        QCOMPARE(umPlano(le, 20).integer(0, 0), 20);
        QCOMPARE(umPlano(le, 30).integer(1, 0), 31);
        QCOMPARE(umPlano(le, 40).integer(2, 0), 42);
        QCOMPARE(modo(), QStringLiteral("auto"));
        // prepared again in the new session, every run with the generic plan
        QCOMPARE(planos(QStringLiteral("select * from t where n >= % limit 3")),
                 (QPair<qint64, qint64>(3, 0)));
    }

    // Lost inside a transaction, a guard's or a BEGIN of the caller's: the transaction fails,
    // nothing of it is stored, and only the statement after it reconnects.
    void lostInsideTransaction_data() {
        QTest::addColumn<bool>("ownBegin");
        QTest::newRow("transaction guard") << false;
        QTest::newRow("caller's BEGIN") << true;
    }
    void lostInsideTransaction() {
        QFETCH(bool, ownBegin);
        const QString nadaGravado = QStringLiteral("A conexão com o banco de dados foi perdida durante a "
                                                   "gravação. Nada foi gravado; tente novamente.");
        // A second connection that stays alive: it creates the table before the loss and at the
        // end reads what really got committed, independently of the connection under test.
        db::Connection& keep = tdb->conn();
        keep.exec(QStringLiteral("create table t (k integer)"));
        auto c = tdb->connect();
        const quint64 generation = c->generation();
        {
            // Optional, so that one body serves both rows: a guard, or a BEGIN sent as plain text.
            // The block ends before the final checks because a living guard keeps the connection
            // from moving to a new session.
            std::optional<db::Transaction> tr;
            if (ownBegin)
                c->exec(QStringLiteral("begin"));
            else
                tr.emplace(*c);
            c->exec(QStringLiteral("insert into t values (1)"));
            test::terminateBackend(test::backendPid(*c));
            const QString m = failureOf([&] { c->exec(QStringLiteral("insert into t values (2)")); });
            QCOMPARE(m, nadaGravado);
            if (tr) {
                // Still inside the guard: nothing runs on a new session behind its back.
                QCOMPARE(failureOf([&] { c->exec(QStringLiteral("insert into t values (3)")); }),
                         nadaGravado);
                QCOMPARE(failureOf([&] { tr->commit(); }), nadaGravado);
                QCOMPARE(c->generation(), generation);
            }
        }
        QCOMPARE(c->exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
        QCOMPARE(c->generation(), generation + 1);
        QVERIFY(!c->inTransaction());
        c->exec(QStringLiteral("insert into t values (4)"));
        // Rows 1, 2 and 3 would raise the sum. It is 4, read from the other connection, so the
        // insert after the loss was committed and nothing of the lost transaction was.
        QCOMPARE(keep.exec(QStringLiteral("select sum(k) from t")).integer(0, 0), 4);
    }

    // The session ends after the statement was sent: the server may have applied it, so it is
    // reported and not sent again (the sequence would count twice).
    void lostAfterSendingIsNotRepeated() {
        auto c = tdb->connect();
        c->exec(QStringLiteral("create sequence s"));
        try {
            // The statement takes a sequence number and then ends its own session; the sleep keeps
            // it running until that takes effect. A sequence does not go back on failure, so one
            // run leaves 1 and a repeated one would leave 2.
            c->exec(
                QStringLiteral("select nextval('s'), pg_terminate_backend(pg_backend_pid()), pg_sleep(5)"));
            QFAIL("the statement survived its session");
        } catch (const db::Error& e) {
            QVERIFY(e.isConnectionFailure());
            // Unlike a loss inside a transaction, the outcome is unknown here, so the message asks
            // the user to check the data instead of saying that nothing was stored.
            QCOMPARE(e.message(),
                     QStringLiteral("A conexão com o banco de dados foi perdida durante a operação, que "
                                    "pode ter sido concluída ou não. Confira os dados antes de repeti-la."));
            QVERIFY2(e.details().contains(QStringLiteral("terminating connection")), qPrintable(e.details()));
        }
        QCOMPARE(c->exec(QStringLiteral("select last_value from s")).integer(0, 0), 1);
    }

    // While a hold is on the session (an advisory lock of the session's own), a lost
    // connection is not replaced; once the hold ends it is.
    void sessionHoldKeepsTheSession() {
        auto c = tdb->connect();
        const quint64 generation = c->generation();
        {
            db::SessionHold hold(*c);
            // An advisory lock belongs to the session and vanishes with it. A silent reconnect
            // would let the work go on without the lock it counts on, so the hold turns the loss
            // into an error.
            c->exec(QStringLiteral("select pg_advisory_lock(42)"));
            test::terminateBackend(test::backendPid(*c));
            QCOMPARE(failureOf([&] { c->exec(QStringLiteral("select pg_advisory_unlock(42)")); }),
                     QStringLiteral(
                         "A conexão com o banco de dados foi perdida e a operação foi interrompida. Tente "
                         "novamente."));
            QCOMPARE(c->generation(), generation);
        }
        // The lock went with the old session, so the new one can take it; the generation shows
        // that the change of session waited for the end of the hold.
        QCOMPARE(c->exec(QStringLiteral("select pg_try_advisory_lock(42)")).flag(0, 0), true);
        QCOMPARE(c->generation(), generation + 1);
    }

    // A failure reported at the event loop: a block the work left open or failed is rolled back;
    // one a live guard owns is left to the guard.
    void recoverAfterFailure() {
        auto& c = tdb->conn();
        c.exec(QStringLiteral("create table t (k integer)"));
        // The block is opened as plain text, with no guard object to roll it back. Unless
        // recoverAfterFailure ends it, later statements would go on joining a transaction nobody
        // commits.
        c.exec(QStringLiteral("begin"));
        c.exec(QStringLiteral("insert into t values (1)"));
        c.recoverAfterFailure();
        QVERIFY(!c.inTransaction());
        c.exec(QStringLiteral("begin"));
        QVERIFY_THROWS_EXCEPTION(db::Error, c.exec(QStringLiteral("select 1 / 0")));
        // The division has left the block in a failed state, in which the server refuses further
        // statements. After the recovery the next insert runs and is stored by itself, so the sum
        // is 2 and row 1 is gone.
        c.recoverAfterFailure();
        c.exec(QStringLiteral("insert into t values (2)"));
        QCOMPARE(*c.exec(QStringLiteral("select coalesce(sum(k), 0) from t")).integer(0, 0), 2);
        {
            db::Transaction tr(c);
            c.exec(QStringLiteral("insert into t values (3)"));
            // The guard is still alive and the transaction is its own to end: the call must leave
            // it open, so that row 3 is committed and the sum becomes 2 + 3 = 5.
            c.recoverAfterFailure();
            QVERIFY(c.inTransaction());
            tr.commit();
        }
        QCOMPARE(*c.exec(QStringLiteral("select sum(k) from t")).integer(0, 0), 5);
        c.close();
        c.recoverAfterFailure(); // nothing open: nothing to do, and no throw
        QVERIFY(!c.isOpen());
    }

    void badServerRefusesWithMessage() {
        db::ConnectionSettings s = tdb->settings();
        s.database = QStringLiteral("nao_existe_db");
        db::Connection c;
        try {
            c.open(s);
            QFAIL("connected to a missing database");
        } catch (const db::Error& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível conectar ao banco de dados: ")));
            // The server's reason is part of the user's message here, so whoever sets up a station
            // can see which database name was wrong.
            QVERIFY(e.message().contains(QStringLiteral("nao_existe_db")));
            QVERIFY(e.details().contains(QStringLiteral("nao_existe_db")));
            QVERIFY(e.isConnectionFailure());
        }
        QVERIFY(!c.isOpen());
        // Never opened: no reconnect is tried.
        QCOMPARE(failureOf([&] { c.exec(QStringLiteral("select 1")); }),
                 QStringLiteral("Não há conexão com o banco de dados."));
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The moc output is included after
// it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
