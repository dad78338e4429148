/*
 * Runs the SQL helpers against a live PostgreSQL test database: lookups of tables, columns and
 * constraints, the comparison of a column with a wanted type, script execution, and the creation
 * of numbered work tables. Each test starts from the small schema that init creates and ends with
 * cleanup destroying the database, so tests can create or lose tables without affecting one
 * another. They share the connection pointer c, which is usable only between those two calls. One
 * test opens a second connection and a thread to provoke a name collision between two sessions.
 */
#include "shell/funcoes_sql.h"
#include "tests/support/TestDatabase.h"

#include <QTest>
#include <QThread>

#include <thread>

using namespace tulvar;

class TstFuncoesSql : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Not owned: it points into the object held by tdb, so init must set it again after each
    // cleanup.
    db::Connection* c = nullptr;

private Q_SLOTS:
    // Qt Test calls this before each test function and also before each data row, so the rows of
    // consultaTipoColunas each get a new database.
    void init() {
        tdb = std::make_unique<test::TestDatabase>(
            false); // empty: its scratch tables take upgrade tables' names
        c = &tdb->conn();
        // One table, one view and one sequence let the lookups prove that they tell relation kinds
        // apart. The unnamed primary key of contas receives the name contas_pkey from PostgreSQL,
        // which constraintExiste depends on, and the sizes in tmpvendas2_3 are the baseline for
        // the type comparisons.
        ExecuteSQL(QStringLiteral("create table tmpvendas2_3 (numero integer, numero_conta varchar(20), "
                                  "valor numeric(14,2), descricao varchar(40), obs text, qtd integer);\n"
                                  "create view vw_teste as select numero from tmpvendas2_3;\n"
                                  "create sequence seq_teste;\n"
                                  "create table contas (codigo serial primary key, loja integer)"),
                   *c);
    }
    void cleanup() { tdb.reset(); }

    // Names match whatever their case. Views, sequences, catalog tables and session temporary
    // tables must all be reported as absent.
    void tabelaExiste() {
        QVERIFY(TabelaExiste(QStringLiteral("TMPVENDAS2_3"), *c));
        QVERIFY(!TabelaExiste(QStringLiteral("vw_teste"), *c));
        QVERIFY(!TabelaExiste(QStringLiteral("seq_teste"), *c));
        QVERIFY(!TabelaExiste(QStringLiteral("pg_class"), *c));
        QVERIFY(!TabelaExiste(QStringLiteral("nova"), *c));
        c->exec(QStringLiteral("create temp table temporaria (x int)"));
        QVERIFY(!TabelaExiste(QStringLiteral("temporaria"), *c));
        // a table created a moment ago on the same connection is seen, and an open result stays valid
        const auto open = c->exec(QStringLiteral("select 1 as um union select 2"));
        ExecuteSQL(QStringLiteral("create table nova (x int)"), *c);
        QVERIFY(TabelaExiste(QStringLiteral("Nova"), *c));
        // The union yields the two rows 1 and 2. Reading the count after another command has run
        // on the connection shows that a result does not depend on the connection staying idle.
        QCOMPARE(open.rows(), 2);
        // other schemas count too
        ExecuteSQL(QStringLiteral("create schema outro; create table outro.distante (x int)"), *c);
        QVERIFY(TabelaExiste(QStringLiteral("DISTANTE"), *c));
        // The two lookups are not interchangeable: this one does not find a table that lives only
        // in the schema outro.
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("distante"), *c));
    }

    void tabelaExisteZeosPG() {
        // Surrounding spaces and mixed case in the name must not prevent a match.
        QVERIFY(TabelaExisteZeosPG(QStringLiteral(" TmpVendas2_3 "), *c));
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("vw_teste"), *c));
        c->exec(QStringLiteral("create temp table temporaria (x int)"));
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("temporaria"), *c));
        ExecuteSQL(QStringLiteral("create table temp1 (x int)"), *c);
        QVERIFY(TabelaExisteZeosPG(QStringLiteral(" temp1 "), *c));
    }

    void tabelaTemp() {
        ExecuteSQL(QStringLiteral("create table temp1 (x int); create table temp2 (x int)"), *c);
        // The numbering takes the first free name: temp1 and temp2 exist, so the new table is
        // temp3.
        const QString nome = TabelaTempZeosPG(
            QStringLiteral(
                "aliq numeric(6,2), base_calc numeric(14,3), icms numeric(14,3), val_cont numeric(14,3), "
                "sit numeric(6,2)"),
            *c);
        QCOMPARE(nome, QStringLiteral("temp3"));
        QVERIFY(CampoExiste(nome, QStringLiteral("VAL_CONT"), *c));
        // False means that no change is needed, so aliq was created as numeric(6,2). A missing
        // column gives false as well.
        QVERIFY(!ConsultaTipoColunas(nome, QStringLiteral("aliq"), QStringLiteral("numeric"), 6, 2, *c));
        // a bad column list raises and leaves no table behind
        QVERIFY_THROWS_EXCEPTION(db::Error, TabelaTempZeosPG(QStringLiteral("x nao_e_tipo"), *c));
        // With temp3 already taken, temp4 is the name the failed call would have used.
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("temp4"), *c));
    }

    void tabelaTempRaceWithAnotherStation() {
        // Another station creates "temp1" between our probe and our CREATE: it holds the name in an
        // uncommitted transaction, so our probe misses it and our CREATE waits, then collides once
        // the other commits. We must end with "temp2", inside our still-usable transaction.
        auto other = tdb->connect();
        other->exec(QStringLiteral("begin"));
        other->exec(QStringLiteral("create table temp1 (x int)"));
        // The commit has to come from another thread, because the call under test blocks this one
        // until it happens. The pause gives that call time to probe and start waiting.
        std::thread committer([&] {
            QThread::msleep(500);
            other->exec(QStringLiteral("commit"));
        });
        // Under ReadCommitted each statement takes a new snapshot, so a query made after the
        // collision can see the other session's temp1. A stricter level would keep the older view.
        db::Transaction tr(*c, db::Isolation::ReadCommitted);
        const QString nome = TabelaTempZeosPG(QStringLiteral("x int"), *c);
        // Join before any check: a failing QCOMPARE returns at once, and destroying a std::thread
        // that is still joinable terminates the program.
        committer.join();
        QCOMPARE(nome, QStringLiteral("temp2"));
        QVERIFY(c->inTransaction());
        // PostgreSQL refuses further commands in an aborted transaction, so this insert would fail
        // if the collision had not been undone.
        c->exec(QStringLiteral("insert into temp2 values (1)"));
        tr.commit();
        QVERIFY(TabelaExisteZeosPG(QStringLiteral("temp1"), *c));
        QVERIFY(TabelaExisteZeosPG(QStringLiteral("temp2"), *c));
    }

    void campoExiste() {
        QVERIFY(CampoExiste(QStringLiteral("tmpvendas2_3"), QStringLiteral("NUMERO_CONTA"), *c));
        // Unlike the table lookups, the column lookup accepts a view.
        QVERIFY(CampoExiste(QStringLiteral("VW_TESTE"), QStringLiteral("numero"), *c));
        QVERIFY(!CampoExiste(QStringLiteral("tmpvendas2_3"), QStringLiteral("nada"), *c));
        QVERIFY(!CampoExiste(QStringLiteral("nao_existe"), QStringLiteral("numero"), *c));
        // The whole text must be handled as a name. If it ran as SQL, contas would be gone and the
        // next check would fail.
        QVERIFY(
            !CampoExiste(QStringLiteral("tmpvendas2_3; drop table contas"), QStringLiteral("numero"), *c));
        QVERIFY(TabelaExiste(QStringLiteral("contas"), *c));
        // inside a transaction a failing probe does not spoil the transaction
        db::Transaction tr(*c);
        QVERIFY(!CampoExiste(QStringLiteral("nao_existe"), QStringLiteral("numero"), *c));
        c->exec(QStringLiteral("insert into contas (loja) values (1)"));
        tr.commit();
        QCOMPARE(*c->exec(QStringLiteral("select count(*) from contas")).integer(0, 0), 1);
    }

    void constraintExiste() {
        QVERIFY(ConstraintExiste(QStringLiteral("CONTAS"), QStringLiteral("Contas_PKey"), *c));
        QVERIFY(!ConstraintExiste(QStringLiteral("contas"), QStringLiteral("contas_fk"), *c));
        // The constraint exists, but on another table, so the table name has to take part in the
        // search.
        QVERIFY(!ConstraintExiste(QStringLiteral("tmpvendas2_3"), QStringLiteral("contas_pkey"), *c));
    }

    // The column muda holds the expected answer: true when the existing column differs from the
    // wanted type, size or scale. For example, valor is numeric(14,2), so asking for 14 and 3
    // gives true.
    void consultaTipoColunas_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<int>("escala");
        QTest::addColumn<bool>("muda");
        QTest::newRow("missing column") << "nada"
                                        << "integer" << 0 << 1 << false;
        // The size is equal, yet the short type name counts as a difference. The next row uses the
        // long name and does not.
        QTest::newRow("VARCHAR wording") << "numero_conta"
                                         << "VARCHAR" << 20 << 1 << true;
        QTest::newRow("varchar same") << "numero_conta"
                                      << "character varying" << 20 << 1 << false;
        QTest::newRow("varchar wider") << "numero_conta"
                                       << "CHARACTER VARYING" << 30 << 1 << true;
        QTest::newRow("numeric other scale") << "valor"
                                             << "numeric" << 14 << 3 << true;
        QTest::newRow("numeric same") << "valor"
                                      << "numeric" << 14 << 2 << false;
        // Size and scale are ignored for an integer column, so 99 and 7 make no difference.
        QTest::newRow("integer any size") << "qtd"
                                          << "integer" << 99 << 7 << false;
        QTest::newRow("integer to date") << "qtd"
                                         << "date" << 0 << 1 << true;
        QTest::newRow("text no limit") << "obs"
                                       << "character varying" << 0 << 1 << true;
        QTest::newRow("text as text") << "obs"
                                      << "text" << 0 << 1 << false;
    }
    void consultaTipoColunas() {
        QFETCH(QString, coluna);
        QFETCH(QString, tipo);
        QFETCH(int, tamanho);
        QFETCH(int, escala);
        QFETCH(bool, muda);
        QCOMPARE(ConsultaTipoColunas(QStringLiteral("TMPVENDAS2_3"), coluna, tipo, tamanho, escala, *c),
                 muda);
    }

    // Without a scale argument the comparison assumes 1: numeric(6,1) matches and numeric(6,2) is
    // reported as different.
    void consultaTipoColunasOverloadUsesScaleOne() {
        ExecuteSQL(QStringLiteral("create table n (a numeric(6,1), b numeric(6,2))"), *c);
        QVERIFY(
            !ConsultaTipoColunas(QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("numeric"), 6, *c));
        QVERIFY(
            ConsultaTipoColunas(QStringLiteral("n"), QStringLiteral("b"), QStringLiteral("numeric"), 6, *c));
    }

    void executeSqlRaisesTheServerMessage() {
        try {
            ExecuteSQL(QStringLiteral("alter table nao_existe add x int"), *c);
            // Reached only when ExecuteSQL returns normally. QFAIL records the failure and leaves
            // the function.
            QFAIL("no error");
        } catch (const db::Error& e) {
            QVERIFY(e.message().contains(QStringLiteral("nao_existe")));
        }
        // After the error no transaction may stay open, and the connection must still answer
        // queries.
        QVERIFY(!c->inTransaction());
        QVERIFY(TabelaExiste(QStringLiteral("contas"), *c));
    }
};

QTEST_GUILESS_MAIN(TstFuncoesSql)
#include "tst_funcoes_sql.moc"
