/*
 * Exercises the seeding of the reference tables against real databases, checking row counts,
 * sample values, repeat runs, failure and concurrency. InserindoDadosNasTabelas runs the whole
 * seeding, while seed::SemeiaTabela handles one table and returns whether it wrote anything. Most
 * tests work on a database of their own that init() builds with the reference tables emptied.
 * sampleRows and publishedTablesExactly share one database seeded once in initTestCase(), because
 * they only read. Several tests first put rows in a table to land just on either side of the point
 * where seeding stops touching it.
 */
#include "seed/DadosReferencia.h"
#include "seed/InserindoDadosNasTabelas.h"
#include "startup/AtualizacaoBD.h"
#include "startup/BaseSchema.h"
#include "startup/uFrmSplash.h"
#include "tests/seed/TabelasReferencia.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using namespace tulvar;

namespace {
// These are the same twelve tables that preparaTabelasReferencia() truncates. retrato() walks this
// list, so a table left out here could change on a second run without secondRunAddsNothing()
// noticing.
const QStringList kTabelas = {QStringLiteral("paises"),
                              QStringLiteral("tipo_documento"),
                              QStringLiteral("tipo_perda"),
                              QStringLiteral("tipo_receita"),
                              QStringLiteral("tab_cest"),
                              QStringLiteral("situacao"),
                              QStringLiteral("situacao_servico"),
                              QStringLiteral("unidade_medida"),
                              QStringLiteral("numeros"),
                              QStringLiteral("cidades"),
                              QStringLiteral("cfop"),
                              QStringLiteral("configuracao_cfop")};
}

// Each data row counts as a test run of its own: init() and cleanup() surround every one, so rows
// of a data-driven test that writes never see each other's changes.
class TstInserindoDados : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb or semeado, never owned. init() returns without setting it for the
    // read-only tests, so a test named there must point it at semeado before it calls n(),
    // linhas() or texto().
    db::Connection* c = nullptr;
    // One seeded database that the sample rows only read.
    std::unique_ptr<test::TestDatabase> semeado;

    // Reads the first column of the first row. The -1 stands for a missing value, and since no
    // expected number here is negative, it always shows up as a mismatch. It also runs the "insert
    // ... returning" statements, so it is not limited to reads.
    qint64 n(const QString& sql) { return c->exec(sql).integer(0, 0).value_or(-1); }
    qint64 linhas(const QString& tabela) { return n(QStringLiteral("select count(*) from ") + tabela); }
    QString texto(const QString& sql) { return c->exec(sql).text(0, 0); }
    // Every row of every table, so that any change shows.
    QStringList retrato() {
        // One entry per table in the form "count:hash". The row texts are sorted before hashing,
        // so the physical row order does not matter, while a changed value or an extra row does.
        // string_agg gives null on an empty table, which the coalesce turns into a plain "0:".
        QStringList r;
        for (const QString& t : kTabelas)
            r << texto(
                QStringLiteral("select count(*) || ':' || coalesce(md5(string_agg(x::text, '|' order by "
                               "x::text)), '') from %1 x")
                    .arg(t));
        return r;
    }

private Q_SLOTS:
    // Runs once before all tests. Preparation has to come before the seeding, since it truncates
    // the tables and would otherwise wipe the lists just written.
    void initTestCase() {
        semeado = std::make_unique<test::TestDatabase>();
        test::preparaTabelasReferencia(semeado->conn());
        InserindoDadosNasTabelas(semeado->conn());
    }
    void cleanupTestCase() { semeado.reset(); }
    void init() {
        // The read-only checks use the one seeded database.
        const QByteArray f = QTest::currentTestFunction();
        // Comparing through QByteArray compares the characters; two plain char pointers would
        // compare addresses. A new read-only test has to be named here to skip the cost of its own
        // database, and must then leave the shared rows untouched.
        if (f == "sampleRows" || f == "publishedTablesExactly")
            return;
        // Replacing tdb gives a fresh database, and c has to be taken from it again each time
        // because the previous connection went away in cleanup().
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        test::preparaTabelasReferencia(*c);
    }
    // Harmless after the read-only tests, where tdb is already empty.
    void cleanup() { tdb.reset(); }

    void emptySchemaGetsEveryList() {
        QLabel lblinf(QStringLiteral("Aguarde...Verificando Banco de Dados"));
        QProgressBar progresso;
        // The bar starts with a range and value unlike the expected ones, so the checks below
        // prove that the seeding sets 0 to 100 itself instead of inheriting the caller's range.
        progresso.setRange(0, 10);
        progresso.setValue(5);
        InserindoDadosNasTabelas(*c, &lblinf, &progresso);
        QCOMPARE(lblinf.text(), QStringLiteral("Inserindo Registros Necessários..."));
        QCOMPARE(progresso.minimum(), 0);
        QCOMPARE(progresso.maximum(), 100);
        // The seeding ends at 90 and not at the maximum of 100.
        QCOMPARE(progresso.value(), 90);

        QCOMPARE(linhas(QStringLiteral("paises")), 249);
        // The keys run from 1 to 21 with 7 left out, which makes 20 rows.
        // keysAfterSeedingStayFree() depends on that gap.
        QCOMPARE(linhas(QStringLiteral("tipo_documento")), 20);
        QCOMPARE(linhas(QStringLiteral("tipo_perda")), 9);
        QCOMPARE(linhas(QStringLiteral("tipo_receita")), 5);
        QCOMPARE(linhas(QStringLiteral("tab_cest")), 1195);
        // A CEST code is repeated for each NCM it covers: 1195 rows over 983 codes leaves 212 rows
        // that repeat a code. The code alone is therefore not a key of this table.
        QCOMPARE(n(QStringLiteral("select count(distinct cest) from tab_cest")), 983);
        QCOMPARE(linhas(QStringLiteral("situacao")), 8);
        QCOMPARE(linhas(QStringLiteral("situacao_servico")), 3);
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 15);
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
        QCOMPARE(linhas(QStringLiteral("cidades")), 5571);
        QCOMPARE(n(QStringLiteral("select count(distinct sigla_estado) from cidades")), 27);
        QCOMPARE(linhas(QStringLiteral("cfop")), 619);
        QCOMPARE(linhas(QStringLiteral("configuracao_cfop")), 1);

        // The numbers: 1 to 99,999 once each.
        QCOMPARE(n(QStringLiteral("select count(*) from numeros where numero between 1 and 99999")), 99999);
        // Total, in-range and distinct counts must all be 99999. Together they rule out gaps,
        // repeats and strays, which no single one of them could do.
        QCOMPARE(n(QStringLiteral("select count(distinct numero) from numeros")), 99999);
    }

    void sampleRows_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("esperado");
        // Both sides are compared as text, so queries that yield numbers are given expected values
        // such as "0" or "11".
        auto row = [](const char* tag, const char* sql, const QString& esperado) {
            QTest::newRow(tag) << QString::fromUtf8(sql) << esperado;
        };
        row("brasil", "select nome from paises where codigo = 1058", QStringLiteral("BRASIL"));
        row("afeganistao", "select nome from paises where codigo = 132", QStringLiteral("AFEGANISTAO"));
        // The apostrophe becomes a blank and is not dropped, so the name keeps its word boundary:
        // "OLHO D AGUA", not "OLHO DAGUA".
        row("apostrophe as blank", "select nome_cidade from cidades where codigo_cidade = '2510402'",
            QStringLiteral("OLHO D AGUA"));
        row("apostrophe state",
            "select codigo_estado || ' ' || sigla_estado || ' ' || nome_uf from cidades "
            "where codigo_cidade = '2510402'",
            QStringLiteral("25 PB PARAIBA"));
        row("hyphen kept", "select nome_cidade from cidades where codigo_cidade = '1100106'",
            QStringLiteral("GUAJARA-MIRIM"));
        row("no accents", "select nome_cidade || '/' || nome_uf from cidades where codigo_cidade = '3550308'",
            QStringLiteral("SAO PAULO/SAO PAULO"));
        row("d oeste", "select nome_cidade from cidades where codigo_cidade = '1100015'",
            QStringLiteral("ALTA FLORESTA D OESTE"));
        row("campos", "select nome_cidade from cidades where codigo_cidade = '3301009'",
            QStringLiteral("CAMPOS DOS GOYTACAZES"));
        row("cfop 5102", "select descricao from cfop where cfop = 5102",
            QStringLiteral("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"));
        row("cfop accents in capitals", "select descricao from cfop where cfop = 1102",
            QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"));
        row("cfop range", "select min(cfop) || '-' || max(cfop) from cfop", QStringLiteral("1101-7949"));
        row("cfop not stock", "select count(*) from cfop where baixar_estoque_nfe", QStringLiteral("0"));
        // The order inside string_agg fixes the sequence of the two NCMs; without it the database
        // could return them either way round.
        row("cest several ncm",
            "select string_agg(ncm, ',' order by ncm) from tab_cest where cest = '0100100'",
            QStringLiteral("38151210,38151290"));
        row("cest one description", "select count(distinct descricao) from tab_cest where cest = '0100100'",
            QStringLiteral("1"));
        row("cest prefix", "select ncm from tab_cest where cest = '0100200'", QStringLiteral("3917"));
        // count(*) counts rows and count(ncm) skips nulls, so "1 0" means one row whose ncm is
        // null. An empty string in ncm would give "1 1".
        row("cest without ncm", "select count(*) || ' ' || count(ncm) from tab_cest where cest = '0199900'",
            QStringLiteral("1 0"));
        row("cest catch-alls", "select count(*) from tab_cest where ncm is null", QStringLiteral("11"));
        row("documento 3", "select documento || '=' || valor from tipo_documento where pk = 3",
            QStringLiteral("AUTORIZAÇÃO ESPECIAL DE FUNCIONAMENTO=39"));
        row("documento 8", "select documento || '=' || valor from tipo_documento where pk = 8",
            QStringLiteral("CERTIFICADO DE RESERVISTA=7"));
        row("documento 21", "select documento || '=' || valor from tipo_documento where pk = 21",
            QStringLiteral("CADASTRO NACIONAL DE PESSOA JURIDICA=62"));
        row("no documento 7", "select count(*) from tipo_documento where pk = 7", QStringLiteral("0"));
        row("perda 3", "select perda || '=' || valor from tipo_perda where codigo = 3",
            QStringLiteral("VENCIMENTO=39"));
        row("perda 4", "select perda || '=' || valor from tipo_perda where codigo = 4",
            QStringLiteral("APREENSÃO / RECOLHIMENTO PELA VISA=4"));
        row("receita 2", "select receita || '=' || valor from tipo_receita where codigo = 2",
            QStringLiteral("NOTIFICAÇÃO DE RECEITA B (NOTIFICAÇÃO AZUL)=2"));
        row("situacao",
            "select string_agg(id || '/' || codigo || ' ' || situacao, ';' order by id) from situacao",
            QStringLiteral("1/1 AGUARDANDO APROVAÇÃO;2/2 ENCAMINHADA;3/3 EM ANDAMENTO;"
                           "4/4 PRONTA / AGUARDANDO RETIRADA;5/5 PRONTA / ENTREGA À DOMICILIO;6/6 CANCELADA;"
                           "7/7 RETIRADA;8/8 CONCLUIDA"));
        row("situacao servico",
            "select string_agg(id || '/' || codigo || ' ' || situacao, ';' order by id) from "
            "situacao_servico",
            QStringLiteral("1/1 LABORATORIO;2/2 GAVETA;3/3 ENTREGUE"));
        row("unidades",
            "select string_agg(codigo || ' ' || un || ' ' || nome, ';' order by codigo) from unidade_medida",
            QStringLiteral(
                "1 UN UNIDADE;2 PC PEÇA;3 LT LITRO;4 CX CAIXA;5 GL GALÃO;6 L LITRO;7 PCT PACOTE;"
                "8 BRL BARRIL;9 PAR PARES;10 G GRAMA;11 BLD BALDE;12 KG KILO;13 RFL REFIL;14 RL ROLO;"
                "15 M METRO"));
        // concat_ws leaves out null arguments together with their separator. A null in any of
        // these 18 columns would shorten the text and fail the comparison.
        row("perfil",
            "select concat_ws('|', codigo, cfop, descricao_cfop, cst_icms, descricao_icms, cst_ipi, "
            "descricao_ipi, cst_pis, descricao_pis, cst_cofins, descricao_cofins, icms, ipi, pis, cofins, "
            "reducao, "
            "icms_subst, porc_subst) from configuracao_cfop",
            QStringLiteral(
                "1|5102|VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS|400|400 - NÃO TRIBUTADA|"
                "99|99 - OUTRAS OPERAÇÕES|07|07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO|07|"
                "07 - OPERAÇÃO ISENTA DA CONTRIBUIÇÃO|0.00|0.00|0.00|0.00|0.00|0.00|0.00"));
        // Here the coalesce calls are needed, because concat_ws would silently drop the nulls.
        // cst_issqn, issqn and cenq_ipi were added without a default and stay null, shown as "-";
        // the others default to 0 and print as 0.00 from their two-decimal type.
        row("perfil added columns at defaults",
            "select concat_ws('|', coalesce(cst_issqn, '-'), coalesce(issqn::text, '-'), reducao_issqn, "
            "p_credsn, "
            "pdif, mva_ajustado, coalesce(cenq_ipi, '-')) from configuracao_cfop",
            QStringLiteral("-|-|0.00|0.00|0.00|0.00|-"));
    }
    void sampleRows() {
        QFETCH(QString, sql);
        QFETCH(QString, esperado);
        // Goes straight to semeado, since init() has not set c for this test.
        QCOMPARE(semeado->conn().exec(sql).text(0, 0), esperado);
    }

    // The published tables arrive whole and unchanged by the round trip through the database.
    void publishedTablesExactly() {
        c = &semeado->conn(); // only reads
        auto r = c->exec(QStringLiteral("select codigo, nome from paises order by codigo"));
        // The sizes are compared first because the loop indexes the list by row number. Rows and
        // entries are paired by position, so seed::Paises() must itself be in ascending order of
        // codigo; the same holds below for cities by city code and for CFOPs by code.
        QCOMPARE(r.rows(), int(seed::Paises().size()));
        for (int i = 0; i < r.rows(); ++i) {
            QCOMPARE(r.integer(i, 0).value(), qint64(seed::Paises()[i].codigo));
            QCOMPARE(r.text(i, 1), seed::Paises()[i].nome);
        }
        r = c->exec(QStringLiteral("select codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade "
                                   "from cidades order by codigo_cidade"));
        QCOMPARE(r.rows(), int(seed::Cidades().size()));
        for (int i = 0; i < r.rows(); ++i) {
            const seed::Cidade& m = seed::Cidades()[i];
            QCOMPARE(r.integer(i, 0).value(), qint64(m.codigoEstado));
            QCOMPARE(r.text(i, 1), m.siglaEstado);
            QCOMPARE(r.text(i, 2), m.nomeUf);
            QCOMPARE(r.text(i, 3), m.codigoCidade);
            QCOMPARE(r.text(i, 4), m.nomeCidade);
        }
        r = c->exec(QStringLiteral("select cfop, descricao from cfop order by cfop"));
        QCOMPARE(r.rows(), int(seed::Cfops().size()));
        for (int i = 0; i < r.rows(); ++i) {
            QCOMPARE(r.integer(i, 0).value(), qint64(seed::Cfops()[i].cfop));
            QCOMPARE(r.text(i, 1), seed::Cfops()[i].descricao);
        }
        // No single column identifies a row here, so the query has no order and both sides are
        // turned into "cest|ncm|descricao" lines. A null ncm is written as "<null>" on both sides,
        // which keeps it apart from an empty string.
        r = c->exec(QStringLiteral("select cest, coalesce(ncm, '<null>'), descricao from tab_cest"));
        QStringList cestBanco, cestLista;
        for (int i = 0; i < r.rows(); ++i)
            cestBanco << r.text(i, 0) + u'|' + r.text(i, 1) + u'|' + r.text(i, 2);
        for (const seed::Cest& e : seed::Cests())
            cestLista << e.cest + u'|' + (e.ncm.isNull() ? QStringLiteral("<null>") : e.ncm) + u'|' +
                             e.descricao;
        // Both lists are sorted by the same Qt rule, so the database's collation cannot cause a
        // false difference. Repeated lines survive the sort, so a row stored twice is still
        // caught.
        cestBanco.sort();
        cestLista.sort();
        QCOMPARE(cestBanco, cestLista);
        // Names as the address screens show them: capitals, no accents, no apostrophes.
        QCOMPARE(n(QStringLiteral("select count(*) from cidades where nome_cidade !~ '^[A-Z0-9 ()-]+$' "
                                  "or nome_uf !~ '^[A-Z ]+$'")),
                 0);
        QCOMPARE(n(QStringLiteral("select count(*) from cfop where descricao <> upper(descricao)")), 0);
    }

    // Seeded keys do not collide with the next row a user adds.
    void keysAfterSeedingStayFree() {
        InserindoDadosNasTabelas(*c);
        // The seeded profile holds codigo 1, so the next generated key is 2. The same check
        // follows for the other tables whose keys are generated.
        QCOMPARE(
            n(QStringLiteral("insert into configuracao_cfop (cfop, cst_icms, cst_ipi, cst_pis, cst_cofins) "
                             "values (1102, '000', '99', '01', '01') returning codigo")),
            2);
        // There are 20 seeded rows, but the highest pk is 21 because 7 is unused. A counter set
        // from the row count would hand out 21 and collide; it has to continue from the highest
        // key, giving 22.
        QCOMPARE(n(QStringLiteral(
                     "insert into tipo_documento (documento, valor) values ('OUTRO', 99) returning pk")),
                 22);
        QCOMPARE(
            n(QStringLiteral("insert into tipo_perda (perda, valor) values ('OUTRA', 99) returning codigo")),
            10);
        QCOMPARE(n(QStringLiteral(
                     "insert into tipo_receita (receita, valor) values ('OUTRA', 99) returning codigo")),
                 6);
        QCOMPARE(n(QStringLiteral(
                     "insert into unidade_medida (un, nome) values ('MT', 'METRO') returning codigo")),
                 16);
    }

    void secondRunAddsNothing() {
        InserindoDadosNasTabelas(*c);
        const QStringList antes = retrato();
        // Asks table by table as well, so a failure names the table that still claims to have
        // written something. The full run after it is then compared by content.
        for (const QString& t : seed::TabelasSemeadas())
            QVERIFY2(!seed::SemeiaTabela(*c, t), qPrintable(t));
        InserindoDadosNasTabelas(*c);
        QCOMPARE(retrato(), antes);
    }

    // A table that holds any single row is the installation's own and is left alone.
    void singleRowLeftAlone_data() {
        // The eight tables that one row is enough to protect. numeros, cfop, unidade_medida and
        // situacao_servico follow rules of their own and have separate tests below.
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("linha");
        QTest::newRow("paises") << "paises"
                                << "insert into paises (codigo, nome) values (9999, 'TERRA')";
        QTest::newRow("tipo_documento") << "tipo_documento"
                                        << "insert into tipo_documento (documento) values ('X')";
        QTest::newRow("tipo_perda") << "tipo_perda"
                                    << "insert into tipo_perda (perda) values ('X')";
        QTest::newRow("tipo_receita") << "tipo_receita"
                                      << "insert into tipo_receita (receita) values ('X')";
        QTest::newRow("tab_cest")
            << "tab_cest"
            << "insert into tab_cest (cest, ncm, descricao) values ('9999999', null, 'X')";
        QTest::newRow("situacao") << "situacao"
                                  << "insert into situacao (codigo, situacao) values (9, 'X')";
        QTest::newRow("cidades")
            << "cidades"
            << "insert into cidades (codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade) "
               "values (99, 'XX', 'X', '9999999', 'X')";
        QTest::newRow("configuracao_cfop")
            << "configuracao_cfop"
            << "insert into configuracao_cfop (cst_icms, cst_ipi, cst_pis, cst_cofins) "
               "values ('1', '2', '3', '4')";
    }
    void singleRowLeftAlone() {
        QFETCH(QString, tabela);
        QFETCH(QString, linha);
        c->exec(linha);
        // An unknown table name throws, so false here means the table was recognised and
        // deliberately left alone. The count of 1 then confirms that the row is still there and
        // nothing was added beside it.
        QVERIFY(!seed::SemeiaTabela(*c, tabela));
        QCOMPARE(linhas(tabela), 1);
    }

    void numbersContinued_data() {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<bool>("enche");
        QTest::newRow("1 to 500") << "insert into numeros select generate_series(1, 500)" << true;
        // Leaves out 7, 1007, 2007 and so on up to 99007, which is 100 numbers, so 99899 rows are
        // present. Both ends look right and only the middle is short.
        QTest::newRow("gaps in the middle")
            << "insert into numeros select g from generate_series(1, 99999) g "
               "where g % 1000 <> 7"
            << true;
        // With 99999 already present, looking at the highest number alone would wrongly judge the
        // table complete.
        QTest::newRow("only the last") << "insert into numeros values (99999)" << true;
        QTest::newRow("complete") << "insert into numeros select generate_series(1, 99999)" << false;
    }
    void numbersContinued() {
        QFETCH(QString, preparo);
        QFETCH(bool, enche);
        c->exec(preparo);
        // The name is passed in capitals here and in lower case in singleRowLeftAlone(), so
        // SemeiaTabela has to accept both.
        QCOMPARE(seed::SemeiaTabela(*c, QStringLiteral("NUMEROS")), enche);
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
        // Packs both ends into one number: 1 * 1000000 + 99999 = 1099999. A table starting at 2
        // would give 2099999.
        QCOMPARE(n(QStringLiteral("select min(numero) * 1000000 + max(numero) from numeros")), 1099999);
        QCOMPARE(n(QStringLiteral("select count(distinct numero) from numeros")), 99999);
    }

    // The boundary lies between 6 and 7 rows: up to 6 the table is replaced by the full list, from
    // 7 on it is kept as it is.
    void cfopReplacedOnlyWhenAlmostEmpty_data() {
        QTest::addColumn<int>("linhasAntes");
        QTest::addColumn<int>("linhasDepois");
        QTest::newRow("empty") << 0 << 619;
        QTest::newRow("6 rows replaced") << 6 << 619;
        QTest::newRow("7 rows kept") << 7 << 7;
        QTest::newRow("20 rows kept") << 20 << 20;
    }
    void cfopReplacedOnlyWhenAlmostEmpty() {
        QFETCH(int, linhasAntes);
        QFETCH(int, linhasDepois);
        // Codes from 8001 upwards lie outside the list's range of 1101 to 7949, so they cannot
        // clash with it. For the empty case generate_series(1, 0) yields no rows and nothing is
        // inserted.
        c->exec(QStringLiteral("insert into cfop (cfop, descricao) select 8000 + g, 'PROPRIA' "
                               "from generate_series(1, :pN::integer) g"),
                {{QStringLiteral("pN"), linhasAntes}});
        QCOMPARE(seed::SemeiaTabela(*c, QStringLiteral("CFOP")), linhasDepois == 619);
        QCOMPARE(linhas(QStringLiteral("cfop")), linhasDepois);
        const bool substituida = linhasDepois == 619;
        // Tells replacing from adding: after 6 rows of its own the table must hold none of them,
        // where a mere top-up would have left 625 rows.
        QCOMPARE(n(QStringLiteral("select count(*) from cfop where descricao = 'PROPRIA'")),
                 substituida ? 0 : linhasAntes);
    }

    // Nine rows is the highest count that still triggers completion. UN and KG are on the list of
    // 15 already, so 13 units are missing and 9 + 13 = 22 rows result. Matching goes by un, which
    // is why the differing names UNIDADES and QUILO survive.
    void unitsCompletedWhileFewerThanTen() {
        c->exec(QStringLiteral(
            "insert into unidade_medida (un, nome) values ('UN', 'UNIDADES'), ('KG', 'QUILO'), "
            "('A1', 'X'), ('A2', 'X'), ('A3', 'X'), ('A4', 'X'), ('A5', 'X'), ('A6', 'X'), "
            "('A7', 'X')"));
        QVERIFY(seed::SemeiaTabela(*c, QStringLiteral("UNIDADE_MEDIDA")));
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 22);
        // Units already there keep their row; each missing one is added once, in the list's order.
        QCOMPARE(texto(QStringLiteral(
                     "select string_agg(un || ' ' || nome, ';' order by codigo) from unidade_medida "
                     "where un in ('UN', 'KG')")),
                 QStringLiteral("UN UNIDADES;KG QUILO"));
        // The rows inserted above took codes 1 to 9, so everything above 9 came from the seeding.
        // The expected text is the list's order without UN and KG.
        QCOMPARE(texto(QStringLiteral(
                     "select string_agg(un, ' ' order by codigo) from unidade_medida where codigo > 9")),
                 QStringLiteral("PC LT CX GL L PCT BRL PAR G BLD RFL RL M"));
        QCOMPARE(n(QStringLiteral("select count(*) - count(distinct un) from unidade_medida")), 0);
    }

    // Ten rows is the first count that is left alone, even though none of these units is on the
    // list.
    void unitsLeftAloneFromTen() {
        c->exec(QStringLiteral(
            "insert into unidade_medida (un, nome) select 'X' || g, 'X' from generate_series(1, 10) g"));
        QVERIFY(!seed::SemeiaTabela(*c, QStringLiteral("UNIDADE_MEDIDA")));
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 10);
    }

    // Unlike the units, the statuses are not matched against what is there: with two rows present
    // all three are appended, so codes 1 and 2 occur twice and the table ends with 5 rows. Five is
    // no longer below three, so the next call does nothing.
    void serviceStatusesAddedBesideFewerThanThree() {
        c->exec(QStringLiteral(
            "insert into situacao_servico (codigo, situacao) values (1, 'LAB'), (2, 'GAVETA')"));
        QVERIFY(seed::SemeiaTabela(*c, QStringLiteral("SITUACAO_SERVICO")));
        QCOMPARE(texto(QStringLiteral("select string_agg(codigo || ' ' || situacao, ';' order by id) "
                                      "from situacao_servico")),
                 QStringLiteral("1 LAB;2 GAVETA;1 LABORATORIO;2 GAVETA;3 ENTREGUE"));
        QVERIFY(!seed::SemeiaTabela(*c, QStringLiteral("SITUACAO_SERVICO")));
        QCOMPARE(linhas(QStringLiteral("situacao_servico")), 5);
    }

    // Rows lost after seeding come back only where the table's probe asks for it.
    void shortTablesAfterSeeding() {
        InserindoDadosNasTabelas(*c);
        // Six of 15 units go, leaving 9, which is below ten; two service statuses remain, below
        // three; only CFOP codes 1101 and 1102 remain, few enough to be replaced. Cities and
        // countries still hold rows, so their losses are permanent and the counts below stay at
        // 5569 and 1.
        c->execBatch(
            QStringLiteral("delete from numeros where numero in (1, 2, 500, 77777, 99999);"
                           "delete from situacao_servico where codigo = 3;"
                           "delete from unidade_medida where un in ('PC', 'GL', 'M', 'L', 'G', 'RL');"
                           "delete from cidades where codigo_cidade in ('2510402', '3550308');"
                           "delete from cfop where cfop > 1102;"
                           "delete from paises where codigo <> 1058;"));
        InserindoDadosNasTabelas(*c);
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
        QCOMPARE(
            n(QStringLiteral("select count(distinct numero) from numeros where numero between 1 and 99999")),
            99999);
        QCOMPARE(
            texto(QStringLiteral("select string_agg(codigo::text, ',' order by id) from situacao_servico")),
            QStringLiteral("1,2,1,2,3"));
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 15);
        QCOMPARE(n(QStringLiteral("select count(distinct un) from unidade_medida")), 15);
        // The six restored units get new codes 16 to 21. M had held 15 and RL 14, so the highest
        // surviving code was 13; reaching 21 shows that the key sequence went on and did not reuse
        // freed codes.
        QCOMPARE(n(QStringLiteral("select max(codigo) from unidade_medida")), 21);
        QCOMPARE(linhas(QStringLiteral("cfop")), 619);
        QCOMPARE(linhas(QStringLiteral("cidades")), 5569);
        QCOMPARE(linhas(QStringLiteral("paises")), 1);
    }

    // A list the database rejects leaves its table as it was and stops the run there; the next
    // run, with the cause gone, finishes the work.
    void rejectedListStopsTheRun() {
        // The table is still empty, so the constraint can be added. Only rows with ncm 3917 break
        // it, such as CEST 0100200; rows with a null ncm pass, because a check that evaluates to
        // null does not fail.
        c->exec(QStringLiteral("alter table tab_cest add constraint sem_3917 check (ncm <> '3917')"));
        try {
            InserindoDadosNasTabelas(*c);
            // Without this line a seeding that swallowed the error would skip the catch block and
            // go on to the later checks.
            QFAIL("the rejected list must reach the caller");
        } catch (const db::Error& e) {
            // 23514 is the SQLSTATE for a check violation, so an unrelated database error does not
            // count as success.
            QCOMPARE(e.sqlState(), QStringLiteral("23514"));
        }
        // The failed transaction must be closed before anything else; PostgreSQL refuses further
        // statements inside an aborted one, and both the counts below and the second run use this
        // same connection.
        QVERIFY(!c->inTransaction());
        // Tables handled before the failure keep their rows, so the work is not one single
        // transaction. tab_cest itself is rolled back to empty, and the tables after it were never
        // reached.
        QCOMPARE(linhas(QStringLiteral("paises")), 249);
        QCOMPARE(linhas(QStringLiteral("tipo_receita")), 5);
        QCOMPARE(linhas(QStringLiteral("tab_cest")), 0);
        QCOMPARE(linhas(QStringLiteral("situacao")), 0);
        QCOMPARE(linhas(QStringLiteral("numeros")), 0);
        QCOMPARE(linhas(QStringLiteral("configuracao_cfop")), 0);
        c->exec(QStringLiteral("alter table tab_cest drop constraint sem_3917"));
        InserindoDadosNasTabelas(*c);
        QCOMPARE(linhas(QStringLiteral("tab_cest")), 1195);
        QCOMPARE(linhas(QStringLiteral("configuracao_cfop")), 1);
    }

    void rejectedCfopKeepsTheOldRows() {
        c->exec(
            QStringLiteral("insert into cfop (cfop, descricao) values (5102, 'VENDA'), (1102, 'COMPRA')"));
        // The two short rows satisfy the limit, so the constraint can be added, but the list
        // contains a description of 60 characters or more. With only two rows present the table
        // qualifies for replacement, so the old rows must come back when the new ones are refused.
        c->exec(QStringLiteral("alter table cfop add constraint curta check (length(descricao) < 60)"));
        QVERIFY_THROWS_EXCEPTION(db::Error, seed::SemeiaTabela(*c, QStringLiteral("CFOP")));
        QCOMPARE(
            texto(QStringLiteral("select string_agg(cfop || ' ' || descricao, ';' order by cfop) from cfop")),
            QStringLiteral("1102 COMPRA;5102 VENDA"));
    }

    // Another station in the middle of seeding a table: this one waits for it and then finds
    // the table filled.
    void waitsForAnotherStation() {
        auto outra = tdb->connect();
        db::Transaction tr(*outra, db::Isolation::ReadCommitted);
        // This lock mode lets plain reads through but blocks writers and other holders of the same
        // mode. A seeding that counted the rows before taking its lock would see an empty table,
        // wait, and then add three more rows.
        tr.lock({QStringLiteral("situacao_servico")}, QStringLiteral("SHARE ROW EXCLUSIVE"));
        outra->exec(QStringLiteral("insert into situacao_servico (codigo, situacao) values "
                                   "(1, 'LABORATORIO'), (2, 'GAVETA'), (3, 'ENTREGUE')"));
        std::atomic<bool> terminou{false};
        QString erro;
        std::thread estacao([&] {
            try {
                // The thread opens its own connection because the main thread keeps polling
                // through c meanwhile.
                auto conexao = tdb->connect();
                InserindoDadosNasTabelas(*conexao);
            } catch (const std::exception& e) {
                // An exception leaving a std::thread function ends the program, so the text is
                // kept and checked after join(). The join also makes reading erro from the main
                // thread free of a data race.
                erro = QString::fromUtf8(e.what());
            }
            // Set on success and on failure alike, so the polling loop stops early when the
            // seeding ends without ever waiting.
            terminou = true;
        });
        // Wait until the seeding is held up at that table.
        bool esperando = false;
        // Gives up after 600 rounds of 20 ms, about 12 seconds plus the time of the queries.
        for (int i = 0; i < 600 && !esperando && !terminou; ++i) {
            // pg_locks lists locks of the whole server and relation ids are only unique within one
            // database, hence the filter on the current one. A lock not yet granted means a
            // session is waiting for it.
            esperando = n(QStringLiteral("select count(*) from pg_locks where not granted and "
                                         "relation = 'situacao_servico'::regclass and database = (select "
                                         "oid from pg_database where datname = current_database())")) > 0;
            if (!esperando)
                QThread::msleep(20);
        }
        // Must be read before the commit, since afterwards the other thread is free to finish at
        // any moment.
        const bool antes = terminou;
        // Commit and join come before the checks. A failing QVERIFY returns at once, and
        // destroying a thread that is still joinable would end the program; joining before the
        // commit would wait forever on the held lock.
        tr.commit();
        estacao.join();
        QVERIFY(esperando);
        QVERIFY(!antes);
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(linhas(QStringLiteral("situacao_servico")), 3);
        // numeros is handled after the table that was held up, so a full count shows the run
        // carried on to the end.
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
    }

    void twoStationsAtOnce() {
        QString erros[2];
        std::thread estacoes[2];
        // The index is captured by value because the loop changes i while the threads run. Each
        // thread writes only its own entry in erros, so no lock is needed.
        for (int i = 0; i < 2; ++i)
            estacoes[i] = std::thread([&, i] {
                try {
                    auto conexao = tdb->connect();
                    InserindoDadosNasTabelas(*conexao);
                } catch (const std::exception& e) {
                    erros[i] = QString::fromUtf8(e.what());
                }
            });
        for (auto& e : estacoes)
            e.join();
        // Neither run may fail, which also covers a deadlock between the two, since the database
        // would break that by raising an error in one of them.
        QVERIFY2(erros[0].isEmpty(), qPrintable(erros[0]));
        QVERIFY2(erros[1].isEmpty(), qPrintable(erros[1]));
        // If both had filled this table there would be 6 rows.
        QCOMPARE(linhas(QStringLiteral("situacao_servico")), 3);
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 15);
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
        QCOMPARE(linhas(QStringLiteral("tab_cest")), 1195);
        QCOMPARE(linhas(QStringLiteral("configuracao_cfop")), 1);
    }

    // Tables still as first created: the two text columns the lists need wider are widened.
    void narrowColumnsWidened() {
        // Undoes the widening from preparaTabelasReferencia(). The tables are empty, so narrowing
        // cannot fail on existing text. A unit such as PCT needs three characters and would be
        // rejected by varchar(2).
        c->execBatch(QStringLiteral("alter table unidade_medida alter column un type varchar(2);"
                                    "alter table cfop alter column descricao type varchar(255);"
                                    "alter table tab_cest alter column descricao type varchar(2000);"));
        InserindoDadosNasTabelas(*c);
        QCOMPARE(linhas(QStringLiteral("unidade_medida")), 15);
        QCOMPARE(linhas(QStringLiteral("cfop")), 619);
        const QString largura =
            QStringLiteral("select character_maximum_length from information_schema.columns "
                           "where table_name = '%1' and column_name = '%2'");
        QCOMPARE(n(largura.arg(QStringLiteral("unidade_medida"), QStringLiteral("un"))), 3);
        QCOMPARE(n(largura.arg(QStringLiteral("cfop"), QStringLiteral("descricao"))), 400);
        // tab_cest was set to 2000 above and must still be 2000.
        QCOMPARE(n(largura.arg(QStringLiteral("tab_cest"), QStringLiteral("descricao"))), 2000);
    }

    // Installed as the program entry installs it, the seeding runs as the upgrade's fourth step
    // and shows itself on the splash window.
    void runsAsTheUpgradesFourthStep() {
        using startup::PassoAtualizacao;
        // The installed step is found by its enum value alone, not through an object, so it
        // outlives this test. The former one is kept to be put back at the end.
        const startup::FuncaoPasso antes =
            startup::PassoInstalado(PassoAtualizacao::InserindoDadosNasTabelas);
        InstalaSemeadura(&InserindoDadosNasTabelas);
        const startup::FuncaoPasso passo =
            startup::PassoInstalado(PassoAtualizacao::InserindoDadosNasTabelas);
        QVERIFY(bool(passo));
        {
            // The splash is declared first because atualizacao receives its address; destruction
            // in reverse order keeps that pointer valid for as long as atualizacao exists.
            TFrmSplash splash(*c, QStringLiteral("1"));
            startup::AtualizacaoBD atualizacao(*c, QStringLiteral("1"), &splash);
            // Only this one step is called, without the rest of the upgrade, on tables that init()
            // has already prepared.
            passo(atualizacao);
            QCOMPARE(splash.lblinf->text(), QStringLiteral("Inserindo Registros Necessários..."));
            QCOMPARE(splash.progresso->value(), 90);
            QCOMPARE(atualizacao.posicaoAtual(), 90);
        }
        QCOMPARE(linhas(QStringLiteral("numeros")), 99999);
        QCOMPARE(linhas(QStringLiteral("cidades")), 5571);

        // The first start on an empty database: base schema, the upgrade's steps, the seeding.
        test::TestDatabase vazio(false);
        db::Connection& v = vazio.conn();
        // The base tables must exist before the upgrade's steps alter them.
        // preparaTabelasReferencia() is not called here, so the columns the lists need have to
        // come from the base schema and the steps themselves.
        CriaTabelasBase(v);
        startup::AtualizacaoBD(v, QStringLiteral("1")).Executa();
        // Restored only after Executa(), because that run has to find the seeding installed.
        startup::DefinePassoAtualizacao(PassoAtualizacao::InserindoDadosNasTabelas, antes);
        const QList<QPair<QString, int>> esperado = {
            {QStringLiteral("paises"), 249},         {QStringLiteral("tipo_documento"), 20},
            {QStringLiteral("tipo_perda"), 9},       {QStringLiteral("tipo_receita"), 5},
            {QStringLiteral("tab_cest"), 1195},      {QStringLiteral("situacao"), 8},
            {QStringLiteral("situacao_servico"), 3}, {QStringLiteral("unidade_medida"), 15},
            {QStringLiteral("numeros"), 99999},      {QStringLiteral("cidades"), 5571},
            {QStringLiteral("cfop"), 619},           {QStringLiteral("configuracao_cfop"), 1}};
        // The counts go through v directly, since linhas() would query the database behind c.
        for (const auto& [tabela, quantas] : esperado)
            QCOMPARE(v.exec(QStringLiteral("select count(*) from ") + tabela).integer(0, 0).value_or(-1),
                     quantas);
    }

    void unknownTableRefused() {
        // A name outside the seeded tables raises an error instead of returning false, so a
        // misspelt name cannot pass for a table that needs nothing.
        QVERIFY_THROWS_EXCEPTION(db::Error, seed::SemeiaTabela(*c, QStringLiteral("produtos")));
    }
};

// QTEST_MAIN creates a QApplication when the widgets module is used, and the label, progress bar
// and splash window need one before they are built. The .moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstInserindoDados)
#include "tst_inserindodados.moc"
