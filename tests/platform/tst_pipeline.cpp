#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kPerdidaNaTransacao =
    S("A conexão com o banco de dados foi perdida durante a gravação. Nada foi gravado; tente novamente.");
} // namespace

// Statements of a transaction sent without waiting for each answer: their results come back in
// order at the sync, in one round trip; the first failure skips the rest and rolls the whole
// transaction back as a failure of exec() would; a lost connection fails the transaction whole.
class TstPipeline : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    db::Connection& c() { return tdb->conn(); }
    qint64 value(const QString& sql) { return *c().exec(sql).integer(0, 0); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>(false);
        c().execBatch(S("create table pai (k integer primary key);"
                        "create table filho (k integer primary key, pai integer references pai (k), "
                        "nome text);"
                        "insert into pai values (1), (2)"));
    }
    void cleanup() { tdb.reset(); }

    // Each statement's result in its place, the reads included, and all of them for one answer.
    void resultsInOrderInOneRoundTrip() {
        for (const bool reused : {false, true}) {
            std::unique_ptr<db::ReusedStatements> reuso;
            if (reused)
                reuso = std::make_unique<db::ReusedStatements>(c());
            // Twice in the same session: the second run finds the statements prepared.
            for (int volta = 0; volta < 2; ++volta) {
                c().exec(S("delete from filho"));
                db::Transaction tr(c(), db::Isolation::ReadCommitted);
                const db::Traffic antes = db::traffic(c());
                std::vector<db::Result> r;
                {
                    db::Pipeline p(c());
                    p.queue(S("insert into filho values (10, :pPai, :pNome)"),
                            {{S("pPai"), 1}, {S("pNome"), S("ANA")}});
                    p.queue(S("insert into filho values (11, 2, 'BIA') returning k"));
                    p.queue(S("select nome from filho where pai = :pPai"), {{S("pPai"), 1}});
                    QCOMPARE(p.queued(), 3);
                    r = p.sync();
                    QCOMPARE(p.queued(), 0);
                }
                QCOMPARE(db::traffic(c()).statements - antes.statements, quint64(3));
                QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
                QCOMPARE(int(r.size()), 3);
                QCOMPARE(r[0].affected(), Q_INT64_C(1));
                QCOMPARE(r[1].integer(0, 0), std::optional<qint64>(11));
                QCOMPARE(r[2].text(0, 0), S("ANA"));
                tr.commit();
                QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(2));
            }
        }
    }

    // Reads sent ahead in one round trip answer the exec() of the same text and parameters once,
    // with what the server said then; other parameters, a second exec() and the reads after the
    // ReadAhead is gone ask the server. One failed read keeps nothing: each meets its own failure.
    void readsAheadAnswerOnceInOneRoundTrip() {
        const QString conta = S("select count(*) from filho where pai = :pPai");
        c().exec(S("insert into filho values (1, 1, 'ANA')"));
        auto trips = [this] { return db::traffic(c()).roundTrips; };
        {
            const quint64 antes = trips();
            const db::ReadAhead adiante(c(), {{conta, {{S("pPai"), 1}}}, {S("select nome from filho"), {}}});
            QCOMPARE(trips() - antes, quint64(1));
            c().exec(S("insert into filho values (2, 1, 'BIA')"));
            const quint64 depois = trips();
            QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(1));
            QCOMPARE(c().exec(S("select nome from filho")).text(0, 0), S("ANA"));
            QCOMPARE(trips(), depois);
            QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(2));
            QCOMPARE(*c().exec(conta, {{S("pPai"), 2}}).integer(0, 0), Q_INT64_C(0));
            QCOMPARE(trips() - depois, quint64(2));
        }
        { const db::ReadAhead adiante(c(), {{conta, {{S("pPai"), 1}}}}); }
        c().exec(S("insert into filho values (3, 1, 'CAIO')"));
        QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(3));
        {
            const db::ReadAhead adiante(c(), {{conta, {{S("pPai"), 1}}}, {S("select * from nao_ha"), {}}});
            c().exec(S("delete from filho where k = 3"));
            QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(2));
            QVERIFY_THROWS_EXCEPTION(db::Error, c().exec(S("select * from nao_ha")));
            QVERIFY(!c().inTransaction());
        }
    }

    // A statement queued without waiting goes out with the next answer waited for, the commit's
    // included; outside a pipeline it runs at once.
    void laterStatementsGoWithTheNextAnswer() {
        QVERIFY(!db::pipelined(c()));
        db::execLater(c(), S("insert into filho values (1, 1, 'SEM SEQUENCIA')"));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(1));
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            QVERIFY(db::pipelined(c()));
            const db::Traffic antes = db::traffic(c());
            db::execLater(c(), S("insert into filho values (2, 1, 'A')"));
            db::execLater(c(), S("update filho set nome = 'B' where k = :pK"), {{S("pK"), 2}});
            QCOMPARE(c().exec(S("select nome from filho where k = 2")).text(0, 0), S("B"));
            db::execLater(c(), S("insert into filho values (3, 2, 'C')"));
            tr.commit();
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(2));
            QCOMPARE(db::traffic(c()).statements - antes.statements, quint64(5));
        }
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(3));
        // A batch, which pipeline mode does not speak, still runs in the middle of one.
        db::Transaction tr(c(), db::Isolation::ReadCommitted);
        db::Pipeline p(c());
        db::execLater(c(), S("insert into filho values (4, 1, 'D')"));
        c().execBatch(S("insert into filho values (5, 1, 'E'); insert into filho values (6, 1, 'F')"));
        tr.commit();
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(6));
    }

    // A statement sent ahead runs in its place among the queued ones; the exec() of its very text
    // and parameters that follows takes its answer, waiting for it then when it has not come, and
    // only once. Outside a pipeline nothing is sent ahead: the exec() runs it.
    void sentAheadAnswersTheExecOnce() {
        const QString insere = S("insert into filho values (:pK, 1, 'A') returning k");
        const QString conta = S("select count(*) from filho where pai = :pPai");
        db::sendAhead(c(), insere, {{S("pK"), 1}});
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(0));
        QCOMPARE(*c().exec(insere, {{S("pK"), 1}}).integer(0, 0), Q_INT64_C(1));
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            const db::Traffic antes = db::traffic(c());
            db::sendAhead(c(), insere, {{S("pK"), 2}});
            db::sendAhead(c(), db::Read{conta, {{S("pPai"), 1}}});
            db::execLater(c(), S("insert into filho values (3, 1, 'C')"));
            // Its answer not in yet: this exec() waits for it, and for the statements before it.
            QCOMPARE(*c().exec(insere, {{S("pK"), 2}}).integer(0, 0), Q_INT64_C(2));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            // Come with it: the count as it stood when it ran, before the third row.
            QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(2));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            QCOMPARE(db::traffic(c()).statements - antes.statements, quint64(3));
            // Asked again, or with other parameters, the server answers.
            QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(3));
            QCOMPARE(*c().exec(conta, {{S("pPai"), 2}}).integer(0, 0), Q_INT64_C(0));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(3));
            // Never asked for: dropped with the pipeline, though it ran.
            db::sendAhead(c(), conta, {{S("pPai"), 1}});
            db::execLater(c(), S("insert into filho values (4, 1, 'D')"));
            tr.commit();
        }
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(*c().exec(conta, {{S("pPai"), 1}}).integer(0, 0), Q_INT64_C(4));
    }

    // The answer of a write sent ahead, taken once the COMMIT went with it: from memory, once, in
    // the commit's round trip; taken again, or never sent ahead (or outside a pipeline), nothing,
    // and the write is never made again.
    void sentAheadTakenAfterTheCommit() {
        const QString insere = S("insert into filho values (:pK, 1, 'A') returning k");
        QVERIFY(!db::takeSentAhead(c(), insere, {{S("pK"), 1}}));
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            const db::Traffic antes = db::traffic(c());
            db::sendAhead(c(), insere, {{S("pK"), 1}});
            db::execLater(c(), S("insert into filho values (2, 1, 'B')"));
            tr.commit();
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            const std::optional<db::Result> r = db::takeSentAhead(c(), insere, {{S("pK"), 1}});
            QVERIFY(r.has_value());
            QCOMPARE(*r->integer(0, 0), Q_INT64_C(1));
            QVERIFY(!db::takeSentAhead(c(), insere, {{S("pK"), 1}}));
            QVERIFY(!db::takeSentAhead(c(), insere, {{S("pK"), 3}}));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            // Not in yet: waited for, with the statements queued before it.
            db::execLater(c(), S("insert into filho values (4, 1, 'D')"));
            db::sendAhead(c(), insere, {{S("pK"), 5}});
            QCOMPARE(*db::takeSentAhead(c(), insere, {{S("pK"), 5}})->integer(0, 0), Q_INT64_C(5));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(2));
        }
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(4));
        QVERIFY(!db::takeSentAhead(c(), insere, {{S("pK"), 1}}));
    }

    // The statements queued go to the server at sendQueued() and run there while nobody waits:
    // the row lock among them is held for another session to meet, with no answer waited for.
    void sentQueuedRunWithoutWaiting() {
        db::Transaction tr(c(), db::Isolation::ReadCommitted);
        db::Pipeline p(c());
        const db::Traffic antes = db::traffic(c());
        db::execLater(c(), S("update pai set k = k where k = 1"));
        db::sendQueued(c());
        auto outra = tdb->connect();
        auto travada = [&outra] {
            try {
                outra->exec(S("select 1 from pai where k = 1 for update nowait"));
                return false;
            } catch (const db::Error& e) {
                return e.isLockNotAvailable();
            }
        };
        QTRY_VERIFY_WITH_TIMEOUT(travada(), 10000);
        QCOMPARE(db::traffic(c()).roundTrips, antes.roundTrips);
        tr.commit();
        QVERIFY(!travada());
    }

    // A statement sent ahead that fails fails the answer waited for after it, as a statement
    // queued without waiting does: the transaction rolls back whole.
    void sentAheadFailureFailsTheTransaction() {
        const QString insere = S("insert into filho values (2, 99, 'B') returning k");
        try {
            db::runBooking(c(), db::Isolation::ReadCommitted, [&](db::Transaction&) {
                db::Pipeline p(c());
                db::execLater(c(), S("insert into filho values (1, 1, 'A')"));
                db::sendAhead(c(), insere);
                c().exec(S("select 1"));
                QFAIL("the broken foreign key must fail the next answer");
            });
            QFAIL("the broken foreign key must fail the booking");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
        }
        QVERIFY(!c().inTransaction());
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(0));
        // Nothing kept of it: the same text asked now meets the server.
        QVERIFY_THROWS_EXCEPTION(db::Error, c().exec(insere));
    }

    // The foreign key a statement in the middle breaks: its error, the server's text in the
    // details; the statements after it never ran, and nothing of the transaction stays.
    void failureInTheMiddleRollsBackAll() {
        bool tercoRodou = false;
        try {
            db::runBooking(c(), db::Isolation::ReadCommitted, [&](db::Transaction&) {
                db::Pipeline p(c());
                db::execLater(c(), S("insert into filho values (1, 1, 'A')"));
                db::execLater(c(), S("insert into filho values (2, 99, 'B')"));
                db::execLater(c(), S("insert into pai values (3)"));
                tercoRodou = c().exec(S("select count(*) from pai")).integer(0, 0) == 3;
            });
            QFAIL("the broken foreign key must fail the booking");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
            QVERIFY2(e.message().startsWith(S("Erro no banco de dados: ")), qPrintable(e.message()));
            QVERIFY2(e.details().contains(S("filho_pai_fkey")), qPrintable(e.details()));
        }
        QVERIFY(!tercoRodou);
        QVERIFY(!c().inTransaction());
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(0));
        QCOMPARE(value(S("select count(*) from pai")), Q_INT64_C(2));
        // The connection goes on as before.
        c().exec(S("insert into filho values (1, 1, 'A')"));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(1));
    }

    // A statement queued but never collected is dropped with the pipeline, and the transaction's
    // guard rolls everything back.
    void uncollectedStatementsAreDropped() {
        try {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            p.queue(S("insert into filho values (1, 1, 'A')"));
            p.queue(S("insert into filho values (2, 99, 'B')"));
            throw Failure(S("desistiu"));
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("desistiu"));
        }
        QVERIFY(!c().inTransaction());
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(0));
    }

    // Made before its transaction, the pipeline takes the BEGIN, the statements and the COMMIT in
    // one round trip; a second pipeline on the same connection is refused.
    void theWholeTransactionInOneRoundTrip() {
        db::Pipeline p(c());
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Pipeline{c()});
        const db::Traffic antes = db::traffic(c());
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::execLater(c(), S("insert into filho values (1, 1, 'A')"));
            db::execLater(c(), S("insert into filho values (2, 2, 'B')"));
            tr.commit();
        }
        QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(2));
        // A failure among them: the block ends rolled back, and the connection goes on.
        try {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::execLater(c(), S("insert into filho values (3, 1, 'C')"));
            db::execLater(c(), S("insert into filho values (4, 99, 'D')"));
            tr.commit();
            QFAIL("the broken foreign key must fail the commit");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
        }
        QVERIFY(!c().inTransaction());
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(2));
    }

    // Statements whose answers are all wanted come back in their order after those queued before
    // them, in the one round trip of the pipeline; outside one each is a statement of its own. A
    // failure among them fails the transaction as sync() does.
    void togetherAnswersInOrderInOneRoundTrip() {
        const std::vector<db::Read> juntos = {
            {S("insert into filho values (2, :pPai, 'B') returning k"), {{S("pPai"), 2}}},
            {S("select count(*) from filho where pai = :pPai"), {{S("pPai"), 1}}},
            {S("select nome from filho where k = 1"), {}}};
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            const db::Traffic antes = db::traffic(c());
            db::execLater(c(), S("insert into filho values (1, 1, 'A')"));
            const std::vector<db::Result> r = db::execTogether(c(), juntos);
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            QCOMPARE(db::traffic(c()).statements - antes.statements, quint64(4));
            QCOMPARE(r.size(), std::size_t(3));
            QCOMPARE(*r[0].integer(0, 0), Q_INT64_C(2));
            QCOMPARE(*r[1].integer(0, 0), Q_INT64_C(1));
            QCOMPARE(r[2].text(0, 0), S("A"));
            QVERIFY(db::execTogether(c(), {}).empty());
            tr.commit();
        }
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(2));
        c().exec(S("delete from filho"));
        c().exec(S("insert into filho values (1, 1, 'A')"));
        const db::Traffic antes = db::traffic(c());
        const std::vector<db::Result> r = db::execTogether(c(), juntos);
        QCOMPARE(db::traffic(c()).statements - antes.statements, quint64(3));
        QCOMPARE(*r[0].integer(0, 0), Q_INT64_C(2));
        QCOMPARE(r[2].text(0, 0), S("A"));
        try {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::Pipeline p(c());
            db::execTogether(c(), {{S("insert into filho values (3, 1, 'C') returning k"), {}},
                                   {S("insert into filho values (4, 99, 'D') returning k"), {}}});
            QFAIL("the broken foreign key must fail the answers");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
        }
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(2));
    }

    // The locks queued behind the BEGIN are taken with the next answer: held from then on (another
    // station's NOWAIT probe is refused), and one another station holds fails that answer with the
    // lock time-out, the statements after it never run.
    void locksLaterTakenWithTheNextAnswer() {
        auto outra = tdb->connect();
        // Another station's probe: whether it gets the table without waiting.
        auto livre = [&](const char* tabela) {
            db::Transaction t(*outra, db::Isolation::ReadCommitted);
            try {
                outra->exec(S("lock table %1 in access share mode nowait").arg(S(tabela)));
                return true;
            } catch (const db::Error& e) {
                if (!e.isLockNotAvailable())
                    throw;
                return false;
            }
        };
        {
            db::Pipeline p(c());
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            const db::Traffic antes = db::traffic(c());
            db::lockLater(c(), {S("pai"), S("filho")});
            QCOMPARE(*c().exec(S("select count(*) from pai")).integer(0, 0), Q_INT64_C(2));
            QCOMPARE(db::traffic(c()).roundTrips - antes.roundTrips, quint64(1));
            QVERIFY(!livre("filho"));
            tr.commit();
        }
        QVERIFY(livre("filho"));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::lockLater(c(), {S("pai")}, S("QUALQUER")));
        db::Transaction deles(*outra, db::Isolation::ReadCommitted);
        deles.lock({S("filho")}, S("SHARE"));
        c().exec(S("set lock_timeout = 200"));
        try {
            db::Pipeline p(c());
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            db::lockLater(c(), {S("pai"), S("filho")});
            db::execLater(c(), S("insert into pai values (7)"));
            c().exec(S("select 1"));
            QFAIL("a lock held by another station must fail the answer");
        } catch (const db::Error& e) {
            QVERIFY2(e.isLockNotAvailable(), qPrintable(e.sqlState()));
        }
        c().exec(S("reset lock_timeout"));
        QVERIFY(!c().inTransaction());
        QCOMPARE(value(S("select count(*) from pai")), Q_INT64_C(2));
    }

    // The session ended while statements were queued: the transaction fails whole with the
    // message of a loss inside a booking, and the next statement finds a new session.
    void lostConnectionFailsTheTransaction() {
        auto outra = tdb->connect();
        const qint64 pid = test::backendPid(c());
        try {
            db::runBooking(c(), db::Isolation::ReadCommitted, [&](db::Transaction&) {
                db::Pipeline p(c());
                db::execLater(c(), S("insert into filho values (1, 1, 'A')"));
                test::terminateBackend(pid);
                db::execLater(c(), S("insert into filho values (2, 1, 'B')"));
            });
            QFAIL("a lost session must fail the booking");
        } catch (const db::Error& e) {
            QVERIFY(e.isConnectionFailure());
            QCOMPARE(e.message(), kPerdidaNaTransacao);
        }
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(*outra->exec(S("select count(*) from filho")).integer(0, 0), Q_INT64_C(0));
        QCOMPARE(value(S("select count(*) from filho")), Q_INT64_C(0));
    }

    // Many rows in one COPY: nulls, the characters COPY's text form escapes and letters of the
    // connection's code page arrive as written; a refused row stores nothing of the statement,
    // and the transaction around it rolls back as after any failed statement.
    void copyInStoresRowsOrNothing() {
        QList<db::Connection::CopyRow> linhas;
        linhas << db::Connection::CopyRow{S("10"), std::nullopt, S("tab\there, line\nbreak, back\\slash")}
               << db::Connection::CopyRow{S("11"), S("1"), S("Ação – “aspas”")};
        QCOMPARE(c().copyIn(S("filho"), {S("k"), S("pai"), S("nome")}, linhas), 2);
        const auto r = c().exec(S("select k, pai, nome from filho order by k"));
        QCOMPARE(r.rows(), 2);
        QVERIFY(r.isNull(0, 1));
        QCOMPARE(r.text(0, 2), S("tab\there, line\nbreak, back\\slash"));
        QCOMPARE(r.text(1, 2), S("Ação - \"aspas\""));
        {
            db::Transaction t(c(), db::Isolation::ReadCommitted);
            c().exec(S("delete from filho"));
            try {
                c().copyIn(
                    S("filho"), {S("k"), S("pai")},
                    {db::Connection::CopyRow{S("20"), S("1")}, db::Connection::CopyRow{S("21"), S("99")}});
                QFAIL("stored");
            } catch (const db::Error& e) {
                QCOMPARE(e.sqlState(), S("23503"));
            }
        }
        QCOMPARE(value(S("select count(*) from filho")), 2);
        db::Pipeline p(c());
        QVERIFY_THROWS_EXCEPTION(db::Error, c().copyIn(S("filho"), {S("k")}, {}));
    }
};

QTEST_GUILESS_MAIN(TstPipeline)
#include "tst_pipeline.moc"
