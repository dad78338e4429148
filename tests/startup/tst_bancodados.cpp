/*
 * Exercises how TBancoDados works out its connection settings from the command line and a BD.ini,
 * when it works them out again, and how GeraSequencia numbers rows per store. The settings tests
 * write a BD.ini into a temporary folder, hand that folder to a TBancoDados and look at what
 * ConexaoBeforeConnect returns or which database Conectar reaches. The others open its Conexao on
 * a scratch database and check rollback and numbering through plain SQL. Each test builds its own
 * folder, database and objects, so the tests do not depend on their order.
 */
#include "platform/core/IniFile.h"
#include "platform/ui/Guard.h"
#include "startup/uBancoDados.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>

using namespace tulvar;

namespace {
// Marks a row that must run with no BD.ini at all, which an empty string could not tell apart from
// an empty file.
const char* kNoIni = "<none>";
}

class TstBancoDados : public QObject {
    Q_OBJECT

    // A BD.ini in `dir` that reaches the test server's `database`.
    static void writeIni(const QTemporaryDir& dir, const test::TestDatabase& tdb, const QString& database) {
        // Senha is not written, so these connects rely on the password a missing key gives.
        // Calling this again on the same folder points the next connect at another database.
        const db::ConnectionSettings srv = tdb.settings();
        IniFile ini(dir.filePath(QStringLiteral("BD.ini")));
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("IP Servidor"), srv.host);
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("Nome Banco Dados"), database);
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("Usuario"), srv.user);
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("Porta"), QString::number(srv.port));
        ini.save();
    }

private Q_SLOTS:
    // Qt Test calls this before precedence() and then runs that slot once per row.
    void precedence_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("port");
        // Host, database, user and password all differ from what is expected without a file, so a
        // row shows which source won. The port equals the fallback, 5432; the row with 5433 is the
        // one that shows it being read from the file.
        const QString full = QStringLiteral("[BancoDados]\nIP Servidor=10.0.0.9\nNome Banco Dados=loja\n"
                                            "Usuario=caixa\nSenha=segredo\nPorta=5432\n");
        QTest::newRow("nothing, no file") << QStringList{} << kNoIni << ""
                                          << ""
                                          << "postgres"
                                          << "" << 5432;
        QTest::newRow("file only") << QStringList{} << full << "10.0.0.9"
                                   << "loja"
                                   << "caixa"
                                   << "segredo" << 5432;
        // A host of blanks only counts as empty. The user's key is absent too, and the user falls
        // back to postgres.
        QTest::newRow("blank host, port 5433")
            << QStringList{} << "[BancoDados]\nIP Servidor=   \nPorta=5433\n"
            << ""
            << ""
            << "postgres"
            << "" << 5433;
        QTest::newRow("-ip wins") << QStringList{"-ip", "10.0.0.5"} << full << "10.0.0.5"
                                  << "loja"
                                  << "caixa"
                                  << "segredo" << 5432;
        // Switches are case-sensitive: -IP and the address after it are both passed over, and the
        // file's host stays.
        QTest::newRow("-IP is no switch") << QStringList{"-IP", "10.0.0.5"} << full << "10.0.0.9"
                                          << "loja"
                                          << "caixa"
                                          << "segredo" << 5432;
        QTest::newRow("-ub wins") << QStringList{"-ub", "vendas"} << full << "10.0.0.9"
                                  << "loja"
                                  << "vendas"
                                  << "segredo" << 5432;
        QTest::newRow("-pt wins") << QStringList{"-pt", "5434"} << full << "10.0.0.9"
                                  << "loja"
                                  << "caixa"
                                  << "segredo" << 5434;
        // A switch with nothing after it has no value to give, so the file's host stays, while the
        // -bd before it still counts.
        QTest::newRow("-ip last is ignored") << QStringList{"-bd", "outra", "-ip"} << full << "10.0.0.9"
                                             << "outra"
                                             << "caixa"
                                             << "segredo" << 5432;
        // -ip takes the next argument, "-bd", as the host, yet the scan does not skip that value:
        // "-bd" is then read as a switch and takes "x" as the database.
        QTest::newRow("values are examined too") << QStringList{"-ip", "-bd", "x"} << full << "-bd"
                                                 << "x"
                                                 << "caixa"
                                                 << "segredo" << 5432;
        QTest::newRow("later switch overrides") << QStringList{"-pw", "a", "-pw", "b"} << full << "10.0.0.9"
                                                << "loja"
                                                << "caixa"
                                                << "b" << 5432;
        // An argument that is no switch, such as ECF, changes nothing.
        QTest::newRow("switch without file") << QStringList{"-ip", "srv", "ECF"} << kNoIni << "srv"
                                             << ""
                                             << "postgres"
                                             << "" << 5432;
        // Only host, database and password come out empty for a missing key; the port still falls
        // back to 5432.
        QTest::newRow("missing keys read empty") << QStringList{} << "[BancoDados]\nUsuario=caixa\n"
                                                 << ""
                                                 << ""
                                                 << "caixa"
                                                 << "" << 5432;
        QTest::newRow("other section ignored") << QStringList{} << "[Outro]\nUsuario=caixa\n"
                                               << ""
                                               << ""
                                               << "postgres"
                                               << "" << 5432;
    }
    void precedence() {
        QFETCH(QStringList, args);
        QFETCH(QString, ini);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BD.ini"));
        if (ini != QLatin1String(kNoIni)) {
            // The end of this block closes the file and so flushes it; the text must be on disk
            // before the settings are read.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini.toLatin1());
        }
        TBancoDados dm(QStringList{QStringLiteral("/opt/tulvar/tulvar")} + args, dir.path());
        const db::ConnectionSettings s = dm.ConexaoBeforeConnect();
        QTEST(s.host, "host");
        QTEST(s.database, "database");
        QTEST(s.user, "user");
        QTEST(s.password, "password");
        QTEST(s.port, "port");
    }

    void missingIniIsCreated() {
        QTemporaryDir dir;
        TBancoDados dm({QStringLiteral("tulvar")}, dir.path());
        dm.ConexaoBeforeConnect();
        QFile f(dir.filePath(QStringLiteral("BD.ini")));
        // Opened without QIODevice::Text, which would turn each CRLF into a bare LF and hide the
        // line ends compared below.
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The new file leaves Usuario empty although the settings fall back to postgres in this
        // case; the port alone is written with its value.
        QCOMPARE(f.readAll(),
                 QByteArray("[BancoDados]\r\nIP Servidor=\r\nNome Banco Dados=\r\nUsuario=\r\nSenha=\r\n"
                            "Porta=5432\r\n"));
    }

    void portNotANumberStopsTheConnect() {
        QTemporaryDir dir;
        {
            QFile f(dir.filePath(QStringLiteral("BD.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The digits in front must not be enough: 54a is refused, not cut to 54.
            f.write("[BancoDados]\nPorta=54a\n");
        }
        TBancoDados dm({QStringLiteral("tulvar")}, dir.path());
        QVERIFY_THROWS_EXCEPTION(ConnectionSettingsError, dm.ConexaoBeforeConnect());
        TBancoDados dm2({QStringLiteral("tulvar"), QStringLiteral("-pt"), QStringLiteral("x")}, dir.path());
        QVERIFY_THROWS_EXCEPTION(ConnectionSettingsError, dm2.ConexaoBeforeConnect());
        // Conectar lets the same error through, and the connection stays closed.
        QVERIFY_THROWS_EXCEPTION(ConnectionSettingsError, dm2.Conectar());
        QVERIFY(!dm2.Conexao.isOpen());
    }

    void iniIsReadBeforeEveryConnect() {
        test::TestDatabase tdb(false);
        QTemporaryDir dir;
        // Starting on the server's postgres database lets current_database() tell the two versions
        // of the file apart.
        writeIni(dir, tdb, QStringLiteral("postgres"));
        TBancoDados dm({QStringLiteral("tulvar")}, dir.path());
        dm.Conectar();
        QCOMPARE(dm.Conexao.exec(QStringLiteral("select current_database()")).text(0, 0),
                 QStringLiteral("postgres"));
        writeIni(dir, tdb, tdb.name());
        // The connection is still open on postgres here, so Conectar must leave it for the newly
        // named database.
        dm.Conectar();
        QCOMPARE(dm.Conexao.exec(QStringLiteral("select current_database()")).text(0, 0), tdb.name());
    }

    // The connection lost: the reconnect works out the settings again, as every connect does, so
    // an edited BD.ini takes effect at the next reconnect.
    void reconnectReadsTheSettingsAgain() {
        test::TestDatabase tdb(false);
        QTemporaryDir dir;
        writeIni(dir, tdb, QStringLiteral("postgres"));
        TBancoDados dm({QStringLiteral("tulvar")}, dir.path());
        dm.Conectar();
        // The file changes while the session is still alive; that session stays on postgres until
        // its backend is ended.
        writeIni(dir, tdb, tdb.name());
        test::terminateBackend(test::backendPid(dm.Conexao));
        // No Conectar here: this exec meets the lost connection, and the reconnect behind it must
        // land on the database now named in the file.
        QCOMPARE(dm.Conexao.exec(QStringLiteral("select current_database()")).text(0, 0), tdb.name());
    }

    // A failure reported by the program's guard: the main connection's transaction block that the
    // failed work left open is rolled back before the box is shown.
    void guardRollsBackWhatTheFailureLeftOpen() {
        test::TestDatabase tdb(false);
        TBancoDados dm({QStringLiteral("tulvar")}, QDir::tempPath());
        dm.Conexao.open(tdb.settings());
        // Created outside the block opened below, so the table survives the rollback and its rows
        // can be counted.
        dm.Conexao.exec(QStringLiteral("create table t (k integer)"));
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Ocorreu um erro inesperado: no meio"));
        QVERIFY(!ui::guarded([&] {
            // A plain begin, with no db::Transaction whose destructor could end the block, leaves
            // the rollback to the guard.
            dm.Conexao.exec(QStringLiteral("begin"));
            dm.Conexao.exec(QStringLiteral("insert into t values (1)"));
            throw std::runtime_error("no meio");
        }));
        CONFERE(prompts);
        QVERIFY(!dm.Conexao.inTransaction());
        // Zero rows tells a rollback from a commit, which would also have ended the transaction.
        QCOMPARE(dm.Conexao.exec(QStringLiteral("select count(*) from t")).integer(0, 0), 0);
    }

    void geraSequencia() {
        test::TestDatabase tdb(false); // empty: a scratch nota1 of its own
        TBancoDados dm({QStringLiteral("tulvar")}, QDir::tempPath());
        dm.Conexao.open(tdb.settings());
        dm.Conexao.exec(QStringLiteral("create table nota1 (numero integer, loja integer)"));
        QCOMPARE(dm.GeraSequencia(QStringLiteral("nota1"), QStringLiteral("numero"), 2), 1);
        // Store 2 now holds 1 to 7 and store 1 holds 1 to 40, so the next numbers are 8 and 41.
        // Store 3 has no rows and starts at 1, as the empty table did. A maximum taken over the
        // whole table would give 41 for all three.
        dm.Conexao.exec(QStringLiteral("insert into nota1 select g, 2 from generate_series(1, 7) g"));
        dm.Conexao.exec(QStringLiteral("insert into nota1 select g, 1 from generate_series(1, 40) g"));
        QCOMPARE(dm.GeraSequencia(QStringLiteral("NOTA1"), QStringLiteral("NUMERO"), 2), 8);
        QCOMPARE(dm.GeraSequencia(QStringLiteral("nota1"), QStringLiteral("numero"), 1), 41);
        QCOMPARE(dm.GeraSequencia(QStringLiteral("nota1"), QStringLiteral("numero"), 3), 1);
        QVERIFY_THROWS_EXCEPTION(
            db::Error, dm.GeraSequencia(QStringLiteral("nota1; drop table x"), QStringLiteral("numero"), 1));
        // A missing table must raise an error, not pass for an empty one and answer 1.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 dm.GeraSequencia(QStringLiteral("nao_existe"), QStringLiteral("numero"), 1));
    }

    void twoStationsDrawDistinctNumbers() {
        test::TestDatabase tdb(false);
        TBancoDados a({QStringLiteral("tulvar")}, QDir::tempPath());
        // Two objects, each with its own connection, stand for two stations; one session could not
        // block itself.
        TBancoDados b({QStringLiteral("tulvar")}, QDir::tempPath());
        a.Conexao.open(tdb.settings());
        b.Conexao.open(tdb.settings());
        a.Conexao.exec(QStringLiteral("create table nota1 (numero integer, loja integer)"));
        a.Conexao.exec(QStringLiteral("insert into nota1 values (7, 2)"));

        qint64 na = 0, nb = 0;
        std::atomic<bool> aDrew{false};
        std::thread ta([&] {
            // The draw and the insert share one transaction, so the number stays reserved until
            // the commit. With 7 stored, a draws 8; if b were not held back it would still see 7
            // and draw 8 as well. Under ReadCommitted each statement takes a fresh snapshot, so b
            // can see a's committed 8 once it is let through and draw 9.
            db::Transaction tr(a.Conexao, db::Isolation::ReadCommitted);
            na = a.GeraSequencia(QStringLiteral("nota1"), QStringLiteral("numero"), 2);
            aDrew = true;
            QThread::msleep(400); // b asks while a has drawn but not stored yet
            a.Conexao.exec(QStringLiteral("insert into nota1 values (:n, 2)"), {{QStringLiteral("n"), na}});
            tr.commit();
        });
        // Makes a the first to draw; without this wait b could get 8 and the fixed values below
        // would be swapped.
        while (!aDrew)
            QThread::msleep(5);
        {
            db::Transaction tr(b.Conexao, db::Isolation::ReadCommitted);
            nb = b.GeraSequencia(QStringLiteral("nota1"), QStringLiteral("numero"), 2);
            b.Conexao.exec(QStringLiteral("insert into nota1 values (:n, 2)"), {{QStringLiteral("n"), nb}});
            tr.commit();
        }
        // Joined before the comparisons: na is written by the thread, and a failing QCOMPARE
        // returns at once, which would destroy a joinable std::thread and terminate the program.
        ta.join();
        QCOMPARE(na, 8);
        QCOMPARE(nb, 9);
    }
};

// Runs with a QCoreApplication only, so no test can show a real window; ScriptedPrompts stands in
// for the guard's box. The .moc include must follow because the Q_OBJECT class is defined in a
// .cpp.
QTEST_GUILESS_MAIN(TstBancoDados)
#include "tst_bancodados.moc"
