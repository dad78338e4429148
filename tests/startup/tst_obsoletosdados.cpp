/*
 * Runs steps 5 to 8 of the database upgrade against real PostgreSQL databases and reads the
 * results back from the catalogue and the rows. One test starts from a current schema; the others
 * first damage it with hand-written SQL, run one or more steps and check what was changed and what
 * was left alone. Repeated runs are judged by the recorded DDL, by the rows' transaction ids or by
 * the count of defaults set. Damage has to come before the step it is meant for, and DDL recording
 * has to start after the damage, or the setup itself would be counted.
 */
#include "startup/DadosAtualizacao.h"
#include "startup/ObsoletosAtualizacao.h"
#include "startup/Sondagens.h"
#include "tests/startup/ApoioPartida.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::startup;

namespace {

// Keeps each caption and bar position in the order it arrives, so a test can look at the first and
// last values after the steps have run. Of the three numbers given for the bar only the last, the
// position, is kept.
struct ProgressoGravado : ProgressoAtualizacao {
    QStringList legendas;
    std::vector<int> posicoes;
    void mostraLegenda(const QString& l) override { legendas << l; }
    void mostraBarra(int, int, int p) override { posicoes.push_back(p); }
};

const QString kEstacao = QStringLiteral("1");

// Steps 5 to 8, as the driver runs them.
void passos(AtualizacaoBD& a) {
    // The count returned by AdicionaValorDefault is dropped here, so a test that needs it, or the
    // SQL text between steps, calls the steps one by one instead.
    ApagaColunasObsoletas(a);
    CriaConstraint(a);
    AtualizarDadosNasTabelas(a);
    AdicionaValorDefault(a);
}

bool restricao(db::Connection& c, const char* tabela, const char* nome) {
    return ConstraintExiste(QString::fromLatin1(tabela), QString::fromLatin1(nome), c);
}

QString nomeCidade(db::Connection& c, const char* codigo) {
    return c
        .exec(QStringLiteral("select nome_cidade from cidades where codigo_cidade = :pC"),
              {{QStringLiteral("pC"), QString::fromLatin1(codigo)}})
        .text(0, 0);
}

// Returns the first cell of the query. The callers select xmin, the id of the transaction that
// wrote the current row version: PostgreSQL gives an updated row a new one even when the values
// stay the same, so an equal xmin shows that the row was not rewritten.
QString versaoLinha(db::Connection& c, const QString& sql) {
    return c.exec(sql).text(0, 0);
}

// An installed database of an older version: the obsolete objects still there, the NF-e keys by
// number alone (cascading, as the tables were first created), defaults missing and data wrong.
void tornaAntigo(db::Connection& c) {
    QString sql;
    // Foreign keys go first, because PostgreSQL refuses to drop a primary key that a foreign key
    // still depends on.
    for (const auto& k : ChavesNotaEstrangeiras())
        sql += QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;")
                   .arg(QLatin1String(k.tabela), QLatin1String(k.nome));
    for (const auto& k : ChavesNotaPrimarias())
        sql += QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;")
                   .arg(QLatin1String(k.tabela), QLatin1String(k.nome));
    // The old keys can come only after the drops above, since a table holds one primary key at a
    // time.
    sql += apoio::chavesNotaAntigas();
    // Obsolete objects (the old foreign keys stand in as checks: only their names are probed).
    sql += QStringLiteral(
        "CREATE TABLE PRODUTO_COR (CODIGO SERIAL PRIMARY KEY, COR VARCHAR(20));"
        "CREATE TABLE nota_volume (CODIGO SERIAL PRIMARY KEY);"
        "ALTER TABLE configuracao_cfop ADD COLUMN IF NOT EXISTS cfop_entrada INTEGER, "
        "ADD COLUMN IF NOT EXISTS porc_subst_entrada NUMERIC(14,2);"
        "ALTER TABLE PARAMETROS_BOLETO ADD COLUMN IF NOT EXISTS path_retorno VARCHAR(200);"
        "ALTER TABLE VENDAS3 ADD COLUMN IF NOT EXISTS NOSSO_NUMERO VARCHAR(20), ADD COLUMN IF NOT EXISTS "
        "carteira VARCHAR(5);"
        "CREATE TABLE IF NOT EXISTS TMPVENDAS3_1 (PK SERIAL PRIMARY KEY);"
        "ALTER TABLE TMPVENDAS3_1 ADD COLUMN IF NOT EXISTS teste_fica INTEGER, ADD COLUMN IF NOT EXISTS "
        "gera_boleto VARCHAR(1);"
        "ALTER TABLE CTE ADD COLUMN IF NOT EXISTS estado_origem_prestacao VARCHAR(2);"
        "ALTER TABLE CONTAS ADD COLUMN IF NOT EXISTS codigo_banco INTEGER;"
        "ALTER TABLE produtos_estoque DROP CONSTRAINT IF EXISTS produtos_estoque_codigo_produto_fkey;"
        "ALTER TABLE produtos_estoque ADD CONSTRAINT produtos_estoque_codigo_produto_fkey CHECK (true);"
        "ALTER TABLE vendas2 DROP CONSTRAINT IF EXISTS vendas2_aliquota_fkey;"
        "ALTER TABLE vendas2 ADD CONSTRAINT vendas2_aliquota_fkey CHECK (true);"
        // Defaults: one missing, one that is an empty text (a default all the same).
        "ALTER TABLE produtos ALTER COLUMN UN DROP DEFAULT;"
        "ALTER TABLE produtos ALTER COLUMN classifica_origem SET DEFAULT '';"
        // Rows: an NF-e of store 1 with an item, misspelled and correct municipalities, products.
        "INSERT INTO NOTA1 (NUMERO, LOJA) VALUES (15, 1);"
        "INSERT INTO NOTA2 (NUMERO, LOJA) VALUES (15, 1);"
        "INSERT INTO CIDADES (CODIGO_CIDADE, NOME_CIDADE) VALUES ('3301009', 'CAMPOS') "
        "ON CONFLICT (CODIGO_CIDADE) DO UPDATE SET NOME_CIDADE = 'CAMPOS';"
        "INSERT INTO CIDADES (CODIGO_CIDADE, NOME_CIDADE) VALUES ('4205506', 'FRAIBURGO') "
        "ON CONFLICT (CODIGO_CIDADE) DO UPDATE SET NOME_CIDADE = 'FRAIBURGO';"
        "ALTER TABLE produtos DROP CONSTRAINT IF EXISTS produtos_codigo_perfil_fiscal_fkey;"
        "ALTER TABLE produtos DROP CONSTRAINT IF EXISTS produtos_codigo_perfil_fiscal_sat_fkey;"
        "INSERT INTO produtos (codigo, nome, codigo_perfil_fiscal) VALUES (901, 'SEM SAT', 4);"
        "INSERT INTO produtos (codigo, nome, codigo_perfil_fiscal, codigo_perfil_fiscal_sat) VALUES (902, "
        "'COM SAT', 4, 7);");
    // The order inside the script matters too. NF-e 15 is inserted before its item, which refers
    // to it, and the two fiscal profile foreign keys of produtos are dropped before products 901
    // and 902 are inserted, so profiles 4 and 7 need no rows of their own.
    c.execBatch(sql);
}

} // namespace

// Each test makes its own TestDatabase, so no test relies on what an earlier one left behind.
class TstObsoletosDados : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The template, upgraded by the program's own driver: every obsolete object is gone,
    // the store-aware keys are in place, every probe passes, and steps 5 to 8 have
    // nothing left to send.
    void templateAtual() {
        test::TestDatabase db;
        auto& c = db.conn();
        for (const auto& k : ChavesNotaAntigas())
            QVERIFY2(!restricao(c, k.tabela, k.nome), k.nome);
        // The addresses of both lists are taken, so the two functions must return references to
        // lists that outlive the loop.
        for (const auto* lista : {&ChavesNotaPrimarias(), &ChavesNotaEstrangeiras()})
            for (const auto& k : *lista)
                QVERIFY2(restricao(c, k.tabela, k.nome), k.nome);
        QVERIFY(!TabelaExiste(QStringLiteral("PRODUTO_COR"), c));
        QVERIFY(!TabelaExiste(QStringLiteral("nota_volume"), c));
        QVERIFY(!CampoExiste(QStringLiteral("CTE"), QStringLiteral("estado_origem_prestacao"), c));
        QVERIFY(!ColunaSemValorPadrao(c, QStringLiteral("produtos"), QStringLiteral("UN")));
        // 0 means that every probe passed; another value is the number of the first probe that
        // failed, which the message below describes.
        const int atrasada = PrimeiraSondagemAtrasada(c, kEstacao);
        QVERIFY2(atrasada == 0, qPrintable(DescricaoSondagem(atrasada, kEstacao)));

        // Recording starts before the snapshot, so anything it sets up in the database is part of
        // both snapshots compared below.
        apoio::registraDDL(c);
        const QStringList antes = apoio::retratoCatalogo(c);
        ProgressoGravado p;
        AtualizacaoBD a(c, kEstacao, &p);
        passos(a);
        // The count would also reveal an object dropped and made again exactly as it was, which
        // the two snapshots cannot show.
        QCOMPARE(apoio::contaDDL(c), 0);
        QCOMPARE(apoio::retratoCatalogo(c), antes);
        // value(0) gives an empty text when no caption arrived, so the comparison fails cleanly
        // instead of reading past the list.
        QCOMPARE(p.legendas.value(0), QStringLiteral("Apagando Tabelas e Colunas Obsoletas..."));
        // The recorder saw all four steps: the first position comes from the start of the run and
        // the last from its end. Both calls need at least one recorded position.
        QCOMPARE(p.posicoes.front(), 0);
        QCOMPARE(p.posicoes.back(), 100);
    }

    // An older database: the obsolete objects go, the keys include the store, rows are kept, the
    // data fixes touch only wrong rows, only the missing default is set; a second run changes
    // nothing.
    void bancoAntigo() {
        test::TestDatabase db;
        auto& c = db.conn();
        tornaAntigo(c);
        const QString sqlFraiburgo =
            QStringLiteral("select xmin::text from cidades where codigo_cidade = '4205506'");
        // Read after tornaAntigo, whose upsert may itself rewrite this row. The name is already
        // right, so this xmin must survive both upgrade runs.
        const QString fraiburgoAntes = versaoLinha(c, sqlFraiburgo);

        {
            AtualizacaoBD a(c, kEstacao);
            ApagaColunasObsoletas(a);
            // The position advances to 100 even though no progress receiver was given.
            QCOMPARE(a.posicaoAtual(), 100);
            CriaConstraint(a);
            AtualizarDadosNasTabelas(a);
            // Only UN counts. The default of classifica_origem is an empty text, which is still a
            // default, so the result is 1 and not 2.
            QCOMPARE(AdicionaValorDefault(a), 1);
            QCOMPARE(a.SQL, QStringLiteral("ALTER TABLE produtos ALTER COLUMN UN SET DEFAULT 'UN' ;"));
        }

        QVERIFY(!TabelaExiste(QStringLiteral("PRODUTO_COR"), c));
        QVERIFY(!TabelaExiste(QStringLiteral("nota_volume"), c));
        // Each entry is table|column, split below: "VENDAS3|carteira" gives VENDAS3 and carteira.
        // The unsplit text doubles as the failure message.
        for (const char* t :
             {"configuracao_cfop|cfop_entrada", "configuracao_cfop|porc_subst_entrada",
              "PARAMETROS_BOLETO|path_retorno", "VENDAS3|NOSSO_NUMERO", "VENDAS3|carteira",
              "TMPVENDAS3_1|gera_boleto", "CTE|estado_origem_prestacao", "CONTAS|codigo_banco"}) {
            const QStringList tc = QString::fromLatin1(t).split(u'|');
            QVERIFY2(!CampoExiste(tc[0], tc[1], c), t);
        }
        // This column shares its table with the dropped gera_boleto, and must stay because only
        // the named obsolete columns may go.
        QVERIFY(CampoExiste(QStringLiteral("TMPVENDAS3_1"), QStringLiteral("teste_fica"), c));
        QVERIFY(!restricao(c, "produtos_estoque", "produtos_estoque_codigo_produto_fkey"));
        QVERIFY(!restricao(c, "vendas2", "vendas2_aliquota_fkey"));
        for (const auto& k : ChavesNotaAntigas())
            QVERIFY2(!restricao(c, k.tabela, k.nome), k.nome);
        for (const auto* lista : {&ChavesNotaPrimarias(), &ChavesNotaEstrangeiras()})
            for (const auto& k : *lista)
                QVERIFY2(restricao(c, k.tabela, k.nome), k.nome);

        // Each store numbers its NF-e on its own; an item needs the NF-e of its own store.
        c.exec(QStringLiteral("INSERT INTO NOTA1 (NUMERO, LOJA) VALUES (15, 2)"));
        // Accepted because the line above gave store 2 its own NF-e 15. This item is also what
        // blocks the delete further down.
        c.exec(QStringLiteral("INSERT INTO NOTA2 (NUMERO, LOJA) VALUES (15, 2)"));
        try {
            c.exec(QStringLiteral("INSERT INTO NOTA1 (NUMERO, LOJA) VALUES (15, 1)"));
            QFAIL("a second NF-e 15 of store 1 was accepted");
        } catch (const db::Error& e) {
            // NOTA1 already holds (15, 1) and (15, 2), so a second (15, 1) must be refused as a
            // duplicate and not for some other reason.
            QVERIFY2(e.isUniqueViolation(), e.what());
        }
        try {
            // NF-e 15 exists for stores 1 and 2, so a key by number alone would accept this item;
            // only a key that includes the store refuses it.
            c.exec(QStringLiteral("INSERT INTO NOTA2 (NUMERO, LOJA) VALUES (15, 3)"));
            QFAIL("an item of an NF-e that store 3 does not have was accepted");
        } catch (const db::Error& e) {
            // 23503 is the SQLSTATE of a foreign key violation.
            QCOMPARE(e.sqlState(), QStringLiteral("23503"));
        }
        // The new keys do not cascade: an NF-e with items is deleted only after its items.
        try {
            // Under the old cascading keys this delete would succeed and take the item along.
            c.exec(QStringLiteral("DELETE FROM NOTA1 WHERE NUMERO = 15 AND LOJA = 2"));
            QFAIL("an NF-e with items was deleted");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("23503"));
        }
        // The items left are (15, 1) from the setup and (15, 2) from above: the refused insert
        // added none and the refused delete removed none. A null result becomes -1, which cannot
        // match.
        QCOMPARE(
            c.exec(QStringLiteral("select count(*) from NOTA2 where NUMERO = 15")).integer(0, 0).value_or(-1),
            2);

        QCOMPARE(nomeCidade(c, "3301009"), QStringLiteral("CAMPOS DOS GOYTACAZES"));
        QCOMPARE(nomeCidade(c, "4205506"), QStringLiteral("FRAIBURGO"));
        // The name alone could not tell an untouched row from one rewritten with the same value.
        QCOMPARE(versaoLinha(c, sqlFraiburgo), fraiburgoAntes);
        const auto p =
            c.exec(QStringLiteral("select codigo, codigo_perfil_fiscal, codigo_perfil_fiscal_sat from "
                                  "produtos where codigo in (901, 902) order by codigo"));
        // Row 0 is product 901, inserted without codigo_perfil_fiscal_sat, which now holds the 4
        // of its codigo_perfil_fiscal. Row 1 is product 902, whose own 7 must not be overwritten
        // by its 4.
        QCOMPARE(p.integer(0, 2).value_or(-1), 4);
        QCOMPARE(p.integer(1, 1).value_or(-1), 4);
        QCOMPARE(p.integer(1, 2).value_or(-1), 7);
        // Reads the default as PostgreSQL prints it back, with its cast, hence 'UN'::character
        // varying below. The column name must be in lower case, as the catalogue stores unquoted
        // names.
        const auto padrao = [&](const char* coluna) {
            return c
                .exec(QStringLiteral(
                          "select pg_get_expr(d.adbin, d.adrelid) from pg_attrdef d join pg_attribute a "
                          "on a.attrelid = d.adrelid and a.attnum = d.adnum where d.adrelid = "
                          "'produtos'::regclass and a.attname = :pC"),
                      {{QStringLiteral("pC"), QString::fromLatin1(coluna)}})
                .text(0, 0);
        };
        QCOMPARE(padrao("un"), QStringLiteral("'UN'::character varying"));
        QCOMPARE(padrao("classifica_origem"), QStringLiteral("''::character varying"));

        // A second run: no DDL, no row touched again.
        const QString sqlCampos =
            QStringLiteral("select xmin::text from cidades where codigo_cidade = '3301009'");
        const QString sqlProduto = QStringLiteral("select xmin::text from produtos where codigo = 901");
        const QString campos = versaoLinha(c, sqlCampos), produto = versaoLinha(c, sqlProduto);
        const QStringList catalogo = apoio::retratoCatalogo(c);
        apoio::registraDDL(c);
        {
            // A new object, as a later start of the program would have, so nothing remembered from
            // the first run can hide repeated work.
            AtualizacaoBD a(c, kEstacao);
            passos(a);
        }
        QCOMPARE(apoio::contaDDL(c), 0);
        QCOMPARE(versaoLinha(c, sqlCampos), campos);
        QCOMPARE(versaoLinha(c, sqlProduto), produto);
        QCOMPARE(versaoLinha(c, sqlFraiburgo), fraiburgoAntes);
    }

    // A drop that fails ends the drops of that run without a word; the bar still ends at 100 and
    // the next run, once the obstacle is gone, finishes the work.
    void falhaSilenciosa() {
        test::TestDatabase db;
        auto& c = db.conn();
        c.execBatch(
            QStringLiteral("ALTER TABLE configuracao_cfop ADD COLUMN IF NOT EXISTS cfop_entrada INTEGER, "
                           "ADD COLUMN IF NOT EXISTS icms_entrada NUMERIC(14,2);"
                           "CREATE VIEW teste_usa_cfop AS SELECT icms_entrada FROM configuracao_cfop;"
                           "ALTER TABLE CONTAS ADD COLUMN IF NOT EXISTS codigo_banco INTEGER;"
                           "CREATE TABLE nota_volume (CODIGO SERIAL PRIMARY KEY);"));
        ProgressoGravado p;
        AtualizacaoBD a(c, kEstacao, &p);
        // The view reads icms_entrada, so PostgreSQL refuses to drop that column without CASCADE,
        // and the call must return normally all the same.
        ApagaColunasObsoletas(a);
        QCOMPARE(p.posicoes.back(), 100);
        QCOMPARE(a.posicaoAtual(), 100);
        // cfop_entrada is dropped before the obstacle is met and stays gone, so the failure does
        // not undo earlier drops. CONTAS.codigo_banco and nota_volume come after it and are not
        // reached.
        QVERIFY(!CampoExiste(QStringLiteral("configuracao_cfop"), QStringLiteral("cfop_entrada"), c));
        QVERIFY(CampoExiste(QStringLiteral("configuracao_cfop"), QStringLiteral("icms_entrada"), c));
        QVERIFY(CampoExiste(QStringLiteral("CONTAS"), QStringLiteral("codigo_banco"), c));
        QVERIFY(TabelaExiste(QStringLiteral("nota_volume"), c));
        // A transaction left open by the failed drop would make the statements that follow on this
        // connection fail.
        QVERIFY(!c.inTransaction());

        c.exec(QStringLiteral("DROP VIEW teste_usa_cfop"));
        ApagaColunasObsoletas(a);
        QVERIFY(!CampoExiste(QStringLiteral("configuracao_cfop"), QStringLiteral("icms_entrada"), c));
        QVERIFY(!CampoExiste(QStringLiteral("CONTAS"), QStringLiteral("codigo_banco"), c));
        QVERIFY(!TabelaExiste(QStringLiteral("nota_volume"), c));
    }

    // The layout version an older upgrade gave new settings rows is replaced by 4.00, once.
    void versaoLayoutPadrao() {
        test::TestDatabase db;
        auto& c = db.conn();
        AtualizacaoBD a(c, kEstacao);
        // Puts every default in place first, so that the count of 1 below can come only from the
        // altered version.
        AdicionaValorDefault(a);
        c.exec(
            QStringLiteral("ALTER TABLE parametros_nota ALTER COLUMN webservice_versao SET DEFAULT '3.10'"));
        // This column does have a default, yet it counts: here the value '3.10' is what gets
        // replaced, not only a missing default.
        QCOMPARE(AdicionaValorDefault(a), 1);
        QCOMPARE(a.SQL, QStringLiteral("ALTER TABLE PARAMETROS_NOTA ALTER COLUMN webservice_versao SET "
                                       "DEFAULT '4.00' ;"));
        // The version is left out of the insert, so the row shows the default that new rows really
        // receive.
        c.exec(QStringLiteral("insert into parametros_nota (estacao) values (7)"));
        QCOMPARE(c.exec(QStringLiteral("select webservice_versao from parametros_nota where estacao = 7"))
                     .text(0, 0),
                 QStringLiteral("4.00"));
        QCOMPARE(AdicionaValorDefault(a), 0);
    }

    // The defaults batch is one command: a column it cannot reach sets none of the defaults and
    // the error reaches the driver; with every default in place nothing is sent.
    void padroesEmLote() {
        test::TestDatabase db;
        auto& c = db.conn();
        AtualizacaoBD a(c, kEstacao);
        AdicionaValorDefault(a);
        c.execBatch(QStringLiteral("ALTER TABLE produtos ALTER COLUMN UN DROP DEFAULT;"
                                   "ALTER TABLE DESPESASFIXAS ALTER COLUMN dia_vencimento DROP DEFAULT;"
                                   "ALTER TABLE produtos DROP COLUMN classifica_origem;"));
        // UN and dia_vencimento could be set, but classifica_origem no longer exists, so the batch
        // fails as a whole and the two checks below find both defaults still missing.
        QVERIFY_THROWS_EXCEPTION(db::Error, AdicionaValorDefault(a));
        QVERIFY(ColunaSemValorPadrao(c, QStringLiteral("produtos"), QStringLiteral("UN")));
        QVERIFY(ColunaSemValorPadrao(c, QStringLiteral("DESPESASFIXAS"), QStringLiteral("dia_vencimento")));

        c.exec(QStringLiteral("ALTER TABLE produtos ADD COLUMN classifica_origem VARCHAR(40)"));
        // The column just added back has no default either, so the three are UN, dia_vencimento
        // and classifica_origem.
        QCOMPARE(AdicionaValorDefault(a), 3);
        QVERIFY(!ColunaSemValorPadrao(c, QStringLiteral("DESPESASFIXAS"), QStringLiteral("dia_vencimento")));
        apoio::registraDDL(c);
        QCOMPARE(AdicionaValorDefault(a), 0);
        // The same object sent a batch just before, so an empty text shows that SQL does not keep
        // the earlier command when there is nothing to do.
        QVERIFY(a.SQL.isEmpty());
        QCOMPARE(apoio::contaDDL(c), 0);
    }
};

// The tests open no window, so a core application is enough. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstObsoletosDados)
#include "tst_obsoletosdados.moc"
