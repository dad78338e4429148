/*
 * Exercises the two upgrade steps CriandoColunas and AlterarTipoColunas against a real PostgreSQL
 * database. A typical test takes a TestDatabase, ages it by hand with DDL, builds an AtualizacaoBD
 * from the connection and a station number, runs a step and then reads the catalogue and the
 * stored rows. Many tests also compare the step's return value, which counts the changes made, and
 * run the step again to see 0, so that an upgraded database is left alone on later starts.
 */
#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"
#include "startup/ColunasAtualizacao.h"
#include "startup/TiposAtualizacao.h"
#include "tests/support/EsquemaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QTest>

using namespace tulvar;
using startup::AtualizacaoBD;

namespace {
// Makes every ALTER TABLE whose text names the table fail, as a refusing server would.
void recusaAlteracoesDe(db::Connection& c, const QString& tabela) {
    // QString::arg replaces only %1 and leaves the doubled percent signs, which ilike reads like a
    // single wildcard. The match ignores case, and the space after the name keeps LOG from
    // matching a longer table name that begins with it. current_query() is the whole text the
    // client sent, so a batch that names the table in any of its statements is refused.
    c.exec(QStringLiteral(
               "create or replace function recusa_alteracao() returns event_trigger language plpgsql as "
               "$$ begin if current_query() ilike '%%TABLE %1 %%' then raise exception 'recusado'; end if; "
               "end $$")
               .arg(tabela));
    // The tag filter limits the refusal to ALTER TABLE, so creating or dropping tables still
    // works. The function has to exist before the trigger that names it.
    c.exec(QStringLiteral("create event trigger recusa on ddl_command_start when tag in ('ALTER TABLE') "
                          "execute function recusa_alteracao()"));
}
void liberaAlteracoes(db::Connection& c) {
    // Only the trigger goes. The function stays behind, and the "create or replace" in
    // recusaAlteracoesDe overwrites it with the next table's name.
    c.exec(QStringLiteral("drop event trigger if exists recusa"));
}

} // namespace

// Each slot makes its own TestDatabase and sets up its own old state, so no test relies on what
// another one left. A failed QCOMPARE or QVERIFY returns from the slot at once, skipping the steps
// after it.
class TstColunasTipos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currentSchemaRunsOnlyProbes() {
        test::TestDatabase tdb;
        AtualizacaoBD a(tdb.conn(), QStringLiteral("1"));
        QCOMPARE(startup::CriandoColunas(a), 0);
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
        QVERIFY(TabelaExiste(QStringLiteral("vendas1"), tdb.conn()));
        QVERIFY(tdb.conn()
                    .exec(QStringLiteral("select 1 from pg_views where viewname = 'vw_receitasfixas'"))
                    .rows());
    }

    void olderSalesHeaderLosesObsAndGainsItsColumns() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        // The row is stored while obs still holds text, so the test can tell whether that text is
        // carried into the new columns.
        c.execBatch(
            QStringLiteral("alter table vendas1 drop column obs1, drop column obs2, drop column obs3, "
                           "drop column obs4, drop column especificacao; alter table vendas1 add column obs "
                           "varchar(40); insert into vendas1 (numero, obs) values (900001, 'antiga')"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        startup::CriandoColunas(a);
        QVERIFY(!CampoExiste(QStringLiteral("vendas1"), QStringLiteral("obs"), c));
        const auto r = c.exec(QStringLiteral(
            "select obs1, obs2, obs3, obs4, especificacao from vendas1 where numero = 900001"));
        QCOMPARE(r.rows(), 1);
        // All five columns are null for the old row: 'antiga' went with obs, and no default was
        // filled in.
        for (int i = 0; i < 5; ++i)
            QVERIFY(r.isNull(0, i));
    }

    void installmentPlansGrowTo36() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        QStringList drops;
        for (int i = 25; i <= 36; ++i)
            drops << QStringLiteral("drop column parc%1").arg(i);
        c.execBatch(QStringLiteral("alter table parcelas ") + drops.join(QStringLiteral(", ")) +
                    QStringLiteral("; alter table parcelas alter column descricao type varchar(60)"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        // 13 is the twelve missing columns parc25 to parc36 plus the widening of descricao from 60
        // to 250, so this step counts a type change as well as added columns.
        QCOMPARE(startup::CriandoColunas(a), 13);
        QCOMPARE(test::tipoColuna(c, QStringLiteral("parcelas"), QStringLiteral("parc36")),
                 QStringLiteral("numeric(3,0)"));
        QCOMPARE(test::tipoColuna(c, QStringLiteral("parcelas"), QStringLiteral("descricao")),
                 QStringLiteral("character varying(250)"));
        QCOMPARE(startup::CriandoColunas(a), 0);
    }

    void stationWorkTablesOfTheRunningStationOnly() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        // The row is stored before the upgrade, so the default checked below must also reach rows
        // that already exist.
        c.execBatch(
            QStringLiteral("create table tmpvendas1_3 (numero integer); create table tmpvendas1_4 (numero "
                           "integer); insert into tmpvendas1_3 values (1)"));
        AtualizacaoBD a(c, QStringLiteral("3"));
        startup::CriandoColunas(a);
        // The table was created in lower case and is asked for in upper case: the lookup must
        // ignore case, as PostgreSQL does for unquoted names.
        QVERIFY(CampoExiste(QStringLiteral("TMPVENDAS1_3"), QStringLiteral("Adiantamento"), c));
        QVERIFY(!CampoExiste(QStringLiteral("tmpvendas1_4"), QStringLiteral("adiantamento"), c));
        // the work copy gets default 0 where the base table has none
        QCOMPARE(c.exec(QStringLiteral("select adiantamento from tmpvendas1_3")).decimal(0, 0)->toString(),
                 QStringLiteral("0.00"));
        // a station without work tables is passed over without error
        AtualizacaoBD b(c, QStringLiteral("7"));
        QCOMPARE(startup::CriandoColunas(b), 0);
    }

    void subgroupLinkAfterTheProductColumns() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        // The stray spaces are deliberate, since the link has to match trimmed names: ' Bebidas '
        // and 'Bebidas  ' both lead to group 71, and ' Sucos' leads to subgroup 81. Product 9002
        // names a group and a subgroup that don't exist.
        c.execBatch(
            QStringLiteral("alter table subgrupo drop column codigo_grupo; "
                           "alter table produtos drop column codigo_grupo, drop column codigo_subgrupo; "
                           "delete from subgrupo; delete from grupo; "
                           "insert into grupo (codigo, nome) values (71, ' Bebidas '); "
                           "insert into subgrupo (codigo, nome, grupo) values (81, 'Sucos', 'Bebidas'); "
                           "insert into produtos (codigo, nome, grupo, subgrupo) values (9001, 'Suco', "
                           "'Bebidas  ', ' Sucos'), "
                           "(9002, 'Outro', 'Nenhum', 'Nada')"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        startup::CriandoColunas(a);
        QCOMPARE(*c.exec(QStringLiteral("select codigo_grupo from subgrupo where codigo = 81")).integer(0, 0),
                 71);
        const auto r =
            c.exec(QStringLiteral("select codigo, codigo_grupo, codigo_subgrupo, grupo, subgrupo from "
                                  "produtos where codigo in (9001, 9002) order by codigo"));
        QCOMPARE(*r.integer(0, QStringLiteral("codigo_grupo")), 71);
        QCOMPARE(*r.integer(0, QStringLiteral("codigo_subgrupo")), 81);
        // Without a matching group the code stays null, and the old names 'Nenhum' and 'Nada' are
        // cleared instead of being kept as text that points nowhere.
        QVERIFY(r.isNull(1, QStringLiteral("codigo_grupo")));
        QCOMPARE(r.text(1, QStringLiteral("grupo")), QString());
        QCOMPARE(r.text(1, QStringLiteral("subgrupo")), QString());
        // a later run finds the link's column in place and does not repeat it
        c.exec(QStringLiteral("update produtos set grupo = 'Nenhum' where codigo = 9002"));
        startup::CriandoColunas(a);
        QCOMPARE(c.exec(QStringLiteral("select grupo from produtos where codigo = 9002")).text(0, 0),
                 QStringLiteral("Nenhum"));
    }

    void logBlockWarnsAndGoesOnOthersStop() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        c.execBatch(
            QStringLiteral("alter table log drop column nome_usuario; alter table vendas1 drop column "
                           "especificacao"));
        // The refusal starts after the columns are dropped, because the setup itself alters log
        // and would be refused too.
        recusaAlteracoesDe(c, QStringLiteral("LOG"));
        {
            test::ScriptedPrompts sp;
            sp.expect(QStringLiteral("Erro ao Criar Coluna na Tabela LOG"));
            AtualizacaoBD a(c, QStringLiteral("1"));
            startup::CriandoColunas(a);
            CONFERE(sp);
            QCOMPARE(sp.shown().first().caption, QStringLiteral("Atenção"));
        }
        // The refused change on LOG cost only a warning: vendas1 still got its column in the same
        // run.
        QVERIFY(CampoExiste(QStringLiteral("vendas1"), QStringLiteral("especificacao"), c));
        // This has to come before the next recusaAlteracoesDe, as creating a second event trigger
        // named recusa would fail.
        liberaAlteracoes(c);

        c.execBatch(
            QStringLiteral("alter table vendas1 drop column especificacao; alter table cte drop column "
                           "status"));
        recusaAlteracoesDe(c, QStringLiteral("CTE"));
        AtualizacaoBD b(c, QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, startup::CriandoColunas(b));
        // For CTE the error reaches the caller, and vendas1 is left without its column. The check
        // holds whether that work was not reached or was rolled back.
        QVERIFY(!CampoExiste(QStringLiteral("vendas1"), QStringLiteral("especificacao"), c));
        liberaAlteracoes(c);
    }

    void typeChangesAreOneBatch() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        // One change narrows (abc from 10 to 6) and the other adds a decimal place, so 12.34 must
        // come back as 12.340 with its value unchanged.
        c.execBatch(
            QStringLiteral("alter table caimov2 alter column abc type varchar(10); "
                           "alter table produtos alter column preco_vista type numeric(14,2); "
                           "insert into produtos (codigo, nome, preco_vista) values (9100, 'P', 12.34)"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QCOMPARE(startup::AlterarTipoColunas(a), 2);
        QCOMPARE(test::tipoColuna(c, QStringLiteral("caimov2"), QStringLiteral("abc")),
                 QStringLiteral("character varying(6)"));
        QCOMPARE(test::tipoColuna(c, QStringLiteral("produtos"), QStringLiteral("preco_vista")),
                 QStringLiteral("numeric(14,3)"));
        QCOMPARE(c.exec(QStringLiteral("select preco_vista from produtos where codigo = 9100")).text(0, 0),
                 QStringLiteral("12.340"));
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
    }

    // Columns narrower than what is written into them: a slip counter for an account number as
    // long as a boleto's, and a sale's service line for a service order's whole service name.
    void narrowColumnsAreWidened() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        // The work table is built by hand with the suffix of station 1, the station the upgrade
        // runs for. Only servico differs from the expected type, so together with numero_conta the
        // count is 2.
        c.execBatch(QStringLiteral(
            "alter table nosso_numero alter column numero_conta type varchar(10); "
            "drop table if exists tmpvendas6_1; "
            "create table tmpvendas6_1 (pk serial primary key, codigo_servico integer, servico varchar(60), "
            "valor numeric(14,2))"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QCOMPARE(startup::AlterarTipoColunas(a), 2);
        QCOMPARE(test::tipoColuna(c, QStringLiteral("nosso_numero"), QStringLiteral("numero_conta")),
                 QStringLiteral("character varying(20)"));
        QCOMPARE(test::tipoColuna(c, QStringLiteral("tmpvendas6_1"), QStringLiteral("servico")),
                 QStringLiteral("character varying(100)"));
        // Both values fill their columns exactly, 20 and 100 characters. PostgreSQL rejects a
        // longer varchar value instead of cutting it, so these inserts would fail at the old
        // widths.
        c.exec(QStringLiteral("insert into nosso_numero (numero_conta) values (:c)"),
               {{QStringLiteral("c"), QStringLiteral("12345678901234567890")}});
        c.exec(QStringLiteral("insert into tmpvendas6_1 (servico) values (:s)"),
               {{QStringLiteral("s"), QString(100, u'S')}});
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
    }

    // An older installation's fiscal passwords are too short for their protected form; the
    // upgrade widens each so that a protected value fits.
    void narrowFiscalPasswordsAreWidened() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        const char* colunas[] = {"nfse_senha_certificado", "farmaciapopular_senha", "senha_transmissao",
                                 "senha_inventario", "backup_senha"};
        for (const char* coluna : colunas)
            c.exec(QStringLiteral("alter table parametros_nota alter column %1 type varchar(20)")
                       .arg(QLatin1String(coluna)));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QCOMPARE(startup::AlterarTipoColunas(a), 5);
        // 5 characters of prefix and 200 of body make 205, far over the old 20 and within the new
        // 250.
        const QString protegido = QStringLiteral("tvs1:") + QString(200, u'A');
        int estacao = 0;
        for (const char* coluna : colunas) {
            QCOMPARE(test::tipoColuna(c, QStringLiteral("parametros_nota"), QLatin1String(coluna)),
                     QStringLiteral("character varying(250)"));
            // A column name can't be a bound parameter, so it is put into the text, while the
            // values are bound. Each insert takes the next station number, 1 to 5, so no two rows
            // share one.
            c.exec(QStringLiteral("insert into parametros_nota (estacao, %1) values (:e, :v)")
                       .arg(QLatin1String(coluna)),
                   {{QStringLiteral("e"), ++estacao}, {QStringLiteral("v"), protegido}});
        }
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
    }

    void refusedTypeChangeLeavesNothingAndKeepsTheView() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        c.execBatch(QStringLiteral("alter table caimov2 alter column abc type varchar(10); "
                                   "alter table produtos alter column preco_vista type numeric(14,2)"));
        // Ten characters fit the old varchar(10) but not the varchar(6) the upgrade wants, so the
        // conversion fails on the data.
        c.exec(QStringLiteral("insert into caimov2 (abc) values ('1234567890')"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, startup::AlterarTipoColunas(a));
        // The change to produtos has no problem of its own, yet it must not remain when the one on
        // caimov2 fails: the type changes stand or fall together.
        QCOMPARE(test::tipoColuna(c, QStringLiteral("produtos"), QStringLiteral("preco_vista")),
                 QStringLiteral("numeric(14,2)"));
        QVERIFY(c.exec(QStringLiteral("select 1 from pg_views where viewname = 'vw_receitasfixas'")).rows());
        // with the data corrected the next run gets through
        c.exec(QStringLiteral("update caimov2 set abc = '123'"));
        // Both changes are still pending and counted, which confirms that the failed run kept
        // neither.
        QCOMPARE(startup::AlterarTipoColunas(a), 2);
    }

    // Each catalogued column is changed by one statement: a second entry for it would take the
    // table's exclusive lock twice on every start that finds the column different.
    void eachColumnIsCataloguedOnce() {
        QSet<QString> vistas;
        for (const QString& coluna : startup::ColunasCatalogoTipos()) {
            // Names are compared in lower case because PostgreSQL folds unquoted names, so two
            // spellings that differ only in case mean the same column.
            QVERIFY2(!vistas.contains(coluna.toLower()), qPrintable(coluna + QStringLiteral(" repetida")));
            vistas.insert(coluna.toLower());
        }
        // An empty catalogue would pass the loop without checking anything; this lower bound rules
        // that out.
        QVERIFY(vistas.size() > 100);
    }

    void olderPayerColumnsGetOneStatementEach() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        c.execBatch(QStringLiteral("alter table boletos alter column sacado_nome type text; "
                                   "alter table boletos alter column sacado_endereco type text"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QCOMPARE(startup::AlterarTipoColunas(a), 2);
        for (const char* coluna : {"sacado_nome", "sacado_endereco"}) {
            // The statement text left in a.SQL is searched because the final column type would
            // look the same after a repeated change. The search is case-sensitive, so it relies on
            // upper-case keywords and lower-case column names.
            QCOMPARE(a.SQL.count(QStringLiteral("ALTER COLUMN %1 TYPE").arg(QLatin1String(coluna))), 1);
            QCOMPARE(test::tipoColuna(c, QStringLiteral("boletos"), QLatin1String(coluna)),
                     QStringLiteral("character varying(100)"));
        }
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
    }

    void missingViewIsRecreated() {
        test::TestDatabase tdb;
        auto& c = tdb.conn();
        c.exec(QStringLiteral("drop view vw_receitasfixas"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        // Recreating the view is not counted as a change, and it must happen even when no column
        // type differs.
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
        QVERIFY(c.exec(QStringLiteral("select 1 from pg_views where viewname = 'vw_receitasfixas'")).rows());
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after it, or the program won't link.
QTEST_MAIN(TstColunasTipos)
#include "tst_colunastipos.moc"
