#include "startup/AtualizacaoBD.h"
#include "startup/BaseSchema.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QTest>

#include <exception>
#include <thread>

using namespace tulvar;

namespace {

// The base tables and their columns, in order, as kept in data/base_tables.txt (built into the
// test, so that its objects carry no path of the checkout they were compiled in).
QMap<QString, QStringList> TabelasEsperadas() {
    QFile arquivo(QStringLiteral(":/data/base_tables.txt"));
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("data/base_tables.txt not found");
    QMap<QString, QStringList> tabelas;
    while (!arquivo.atEnd()) {
        const QString linha = QString::fromUtf8(arquivo.readLine()).trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#'))
            continue;
        const qsizetype dois = linha.indexOf(u':');
        tabelas.insert(linha.left(dois).trimmed(), linha.mid(dois + 1).split(u' ', Qt::SkipEmptyParts));
    }
    return tabelas;
}

// Columns of every table of schema public, in their order.
QMap<QString, QStringList> ColunasDoBanco(db::Connection& c) {
    const auto r =
        c.exec(QStringLiteral("select table_name, column_name from information_schema.columns "
                              "where table_schema = 'public' order by table_name, ordinal_position"));
    QMap<QString, QStringList> colunas;
    for (int i = 0; i < r.rows(); ++i)
        colunas[r.text(i, 0)] << r.text(i, 1);
    return colunas;
}

// Everything that describes the schema: columns with type, nullability and default; constraints;
// indexes; sequences. Two equal snapshots mean nothing changed.
QStringList Retrato(db::Connection& c) {
    QStringList linhas;
    auto junta = [&](const QString& sql) {
        const auto r = c.exec(sql);
        for (int i = 0; i < r.rows(); ++i) {
            QStringList campos;
            for (int j = 0; j < r.columns(); ++j)
                campos << r.text(i, j);
            linhas << campos.join(u'|');
        }
    };
    junta(QStringLiteral(
        "select table_name, ordinal_position, column_name, data_type, character_maximum_length, "
        "numeric_precision, numeric_scale, is_nullable, column_default "
        "from information_schema.columns where table_schema = 'public' order by 1, 2"));
    junta(QStringLiteral(
        "select conrelid::regclass::text, conname, pg_get_constraintdef(oid) from pg_constraint "
        "where connamespace = 'public'::regnamespace order by 1, 2"));
    junta(
        QStringLiteral("select indexname, indexdef from pg_indexes where schemaname = 'public' order by 1"));
    junta(QStringLiteral("select relname from pg_class where relkind = 'S' order by 1"));
    return linhas;
}

QString TipoDaColuna(db::Connection& c, const QString& tabela, const QString& coluna) {
    const auto r = c.exec(QStringLiteral("select format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                                         "where a.attrelid = :pTab::regclass and a.attname = :pCol"),
                          {{QStringLiteral("pTab"), tabela}, {QStringLiteral("pCol"), coluna}});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

QString PadraoDaColuna(db::Connection& c, const QString& tabela, const QString& coluna) {
    const auto r =
        c.exec(QStringLiteral("select column_default from information_schema.columns "
                              "where table_schema = 'public' and table_name = :pTab and column_name = :pCol"),
               {{QStringLiteral("pTab"), tabela}, {QStringLiteral("pCol"), coluna}});
    return r.isEmpty() ? QStringLiteral("<no column>") : r.text(0, 0);
}

} // namespace

class TstBaseSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty database gets every base table with exactly its pre-upgrade columns, in order:
    // a missing one breaks the screens, an extra one (a column the upgrade adds or drops) would
    // make a new installation differ from an upgraded one.
    void emptyDatabaseGetsEveryTableAndColumn() {
        test::TestDatabase banco(false);
        CriaTabelasBase(banco.conn());
        const auto esperadas = TabelasEsperadas();
        QCOMPARE(esperadas.size(), 32);
        const auto reais = ColunasDoBanco(banco.conn());
        for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it) {
            QVERIFY2(reais.contains(it.key()), qPrintable(QStringLiteral("missing table ") + it.key()));
            const QStringList& tem = reais.value(it.key());
            for (const QString& coluna : it.value())
                QVERIFY2(tem.contains(coluna),
                         qPrintable(QStringLiteral("missing column ") + it.key() + u'.' + coluna));
            QCOMPARE(tem, it.value());
        }
        QCOMPARE(reais.keys(), esperadas.keys());
    }

    // The catalogue in the code and the list kept as test data name the same tables.
    void catalogueMatchesTheList() {
        QStringList nomes;
        for (const auto& tabela : TabelasBase())
            nomes << QString::fromLatin1(tabela.nome);
        nomes.sort();
        QCOMPARE(nomes, TabelasEsperadas().keys());
    }

    // The upgrade's new tables reference these keys; a foreign key needs a unique or primary key.
    void keysTheUpgradeReferences_data() {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("aliquotas") << "aliquotas(aliquota)"
                                   << "VARCHAR(2)";
        QTest::newRow("caimov1") << "caimov1(lancamento)"
                                 << "INTEGER";
        QTest::newRow("caixa") << "caixa(numero)"
                               << "INTEGER";
        QTest::newRow("clientes") << "clientes(codigo)"
                                  << "INTEGER";
        QTest::newRow("despesas") << "despesas(codigo)"
                                  << "INTEGER";
        QTest::newRow("entrad1") << "entrad1(numero)"
                                 << "INTEGER";
        QTest::newRow("fornecedores") << "fornecedores(codigo)"
                                      << "INTEGER";
        QTest::newRow("produtos") << "produtos(codigo)"
                                  << "BIGINT";
        QTest::newRow("vendas1") << "vendas1(numero)"
                                 << "INTEGER";
        QTest::newRow("vendas2") << "vendas2(pk)"
                                 << "INTEGER";
        QTest::newRow("vendedores") << "vendedores(codigo)"
                                    << "INTEGER";
    }
    void keysTheUpgradeReferences() {
        QFETCH(QString, alvo);
        QFETCH(QString, tipo);
        test::TestDatabase banco(false);
        CriaTabelasBase(banco.conn());
        banco.conn().exec(QStringLiteral("create table referencia (ref ") + tipo +
                          QStringLiteral(" references ") + alvo + QStringLiteral(" on update cascade)"));
        // The server accepts a foreign key only onto a unique or primary key.
        QCOMPARE(
            banco.conn()
                .exec(QStringLiteral("select 1 from pg_constraint where conrelid = 'referencia'::regclass "
                                     "and contype = 'f'"))
                .rows(),
            1);
    }

    void namedConstraintsAndSequences() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        CriaTabelasBase(c);
        // The rate register recognises a duplicate by this constraint's name; it is no primary key.
        const auto k = c.exec(
            QStringLiteral("select contype from pg_constraint where conname = 'aliquotas_aliquota_key' "
                           "and conrelid = 'aliquotas'::regclass"));
        QCOMPARE(k.rows(), 1);
        QCOMPARE(k.text(0, 0), QStringLiteral("u"));
        QCOMPARE(c.exec(QStringLiteral("select 1 from pg_constraint where conrelid = 'aliquotas'::regclass "
                                       "and contype = 'p'"))
                     .rows(),
                 0);
        // The sequence repair and the bookings name these.
        const QStringList sequencias{
            "clientes_codigo_seq",     "receber_lancamento_seq", "vendedores_codigo_seq",
            "caixa_numero_seq",        "caimov1_lancamento_seq", "caimov2_pk_seq",
            "entrad1_numero_seq",      "entrad2_pk_seq",         "entrad3_pk_seq",
            "fornecedores_codigo_seq", "vendas1_numero_seq",     "vendas2_pk_seq",
            "vendas3_pk_seq",          "pagar_lancamento_seq",   "condicional1_numero_seq",
            "condicional2_pk_seq"};
        for (const QString& s : sequencias)
            QVERIFY2(c.exec(QStringLiteral("select 1 from pg_class where relkind = 'S' and relname = :pS"),
                            {{QStringLiteral("pS"), s}})
                             .rows() == 1,
                     qPrintable(s));
        // Product codes are typed or scanned, never drawn from a sequence.
        QCOMPARE(TipoDaColuna(c, QStringLiteral("produtos"), QStringLiteral("codigo")),
                 QStringLiteral("bigint"));
        QCOMPARE(PadraoDaColuna(c, QStringLiteral("produtos"), QStringLiteral("codigo")), QString());
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 c.exec(QStringLiteral("insert into produtos (nome) values ('X')")));
    }

    // Each per-station settings table is keyed by the station, its first column: copying
    // station 1's settings to a new station skips the first column.
    void settingsTablesKeyedByStationFirst() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        CriaTabelasBase(c);
        const auto r = c.exec(QStringLiteral(
            "select t.relname, a.attname, a.attnum from pg_index i join pg_class t on t.oid = i.indrelid "
            "join pg_attribute a on a.attrelid = t.oid and a.attnum = any(i.indkey) "
            "where i.indisprimary and t.relname like 'parametros\\_%' order by 1"));
        QCOMPARE(r.rows(), 6);
        for (int i = 0; i < r.rows(); ++i) {
            QCOMPARE(r.text(i, 1), QStringLiteral("estacao"));
            QCOMPARE(r.integer(i, 2), std::optional<qint64>(1));
        }
        c.exec(QStringLiteral("insert into parametros_venda (estacao) values (1)"));
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 c.exec(QStringLiteral("insert into parametros_venda (estacao) values (1)")));
    }

    // Types and defaults the later upgrade steps and the writers rely on.
    void typesAndDefaults_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("padrao");
        struct Caso {
            const char *tabela, *coluna, *tipo, *padrao;
        };
        const Caso casos[] = {
            {"caimov1", "estornado", "character varying(1)", "'N'::character varying"},
            {"cheques_pre", "baixado", "character varying(1)", "'N'::character varying"},
            {"banco", "pessoa", "character varying(1)", "'F'::character varying"},
            // The upgrade's type changes bring these to their newer types: created in the older shape.
            {"vendas2", "qtd", "numeric(10,2)", ""},
            {"vendas2", "valor_un", "numeric(14,2)", ""},
            {"receber", "nome_cliente", "character varying(45)", ""},
            {"produtos", "grupo", "character varying(25)", ""},
            // Their defaults are the upgrade's.
            {"produtos", "un", "character varying(3)", ""},
            {"parametros_caixa", "tipo_rec_parc", "character varying(1)", ""},
            {"parcelas", "descricao", "character varying(250)", ""},
            // Account and cheque numbers of up to 10 digits.
            {"cheques_pre", "conta", "bigint", ""},
            // Amounts are exact.
            {"clientes", "limite", "numeric(14,2)", ""},
            {"caixa", "fechamento", "numeric(14,2)", ""},
            {"produtos", "estoque", "numeric(14,3)", ""},
        };
        for (const Caso& c : casos)
            QTest::addRow("%s.%s", c.tabela, c.coluna)
                << QString::fromLatin1(c.tabela) << QString::fromLatin1(c.coluna)
                << QString::fromLatin1(c.tipo) << QString::fromLatin1(c.padrao);
    }
    void typesAndDefaults() {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, tipo);
        QFETCH(QString, padrao);
        test::TestDatabase banco(false);
        CriaTabelasBase(banco.conn());
        QCOMPARE(TipoDaColuna(banco.conn(), tabela, coluna), tipo);
        QCOMPARE(PadraoDaColuna(banco.conn(), tabela, coluna), padrao);
    }

    // The statements the upgrade runs on base tables, after its own tables exist, succeed on the
    // base shape with rows in it: the subgroup link over the product columns, the column additions
    // that reference base keys, the type changes (casts from the older types) and the defaults.
    void upgradeStatementsRunOnTheBaseShape() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        CriaTabelasBase(c);
        c.execBatch(QStringLiteral(
            // Stand-ins for the upgrade's group registers.
            "create table grupo (codigo serial primary key, nome varchar(50));"
            "create table subgrupo (codigo serial primary key, nome varchar(50), grupo varchar(25),"
            " codigo_grupo integer);"
            "insert into grupo (nome) values ('BEBIDAS');"
            "insert into produtos (codigo, nome, un, custo, preco_vista, estoque, grupo, subgrupo)"
            " values (7891000100103, 'REFRIGERANTE', 'UN', 2.125, 4.5, 10.5, ' BEBIDAS ', 'LATAS');"
            "insert into vendas2 (numero, codigo_produto, nome_produto, un, valor_un, qtd, custo_un)"
            " values (1, 7891000100103, 'REFRIGERANTE', 'UN', 4.50, 2.5, 2.13);"
            "insert into receber (nome_cliente, abc) values ('MARIA', '1/3');"));
        c.execBatch(QStringLiteral("update produtos p set codigo_grupo = (select codigo from grupo where "
                                   "trim(nome) = trim(p.grupo));"
                                   "update produtos p set codigo_subgrupo = (select codigo from subgrupo "
                                   "where trim(nome) = trim(p.subgrupo));"
                                   "update produtos set grupo = '' where codigo_grupo is null;"
                                   "update produtos set subgrupo = '' where codigo_subgrupo is null;"));
        auto p = c.exec(QStringLiteral("select codigo_grupo, grupo, subgrupo from produtos"));
        QCOMPARE(p.integer(0, 0), std::optional<qint64>(1));
        QCOMPARE(p.text(0, 1), QStringLiteral(" BEBIDAS "));
        QCOMPARE(p.text(0, 2), QString());

        c.exec(QStringLiteral(
            "ALTER TABLE ENTRAD1 ADD COLUMN CODIGO_DESPESA INTEGER REFERENCES despesas(codigo) "
            "ON UPDATE CASCADE"));
        c.exec(QStringLiteral("ALTER TABLE PARAMETROS_VENDA ADD COLUMN CODIGO_VENDEDOR INTEGER REFERENCES "
                              "vendedores(codigo)"));
        c.exec(QStringLiteral("ALTER TABLE PARAMETROS_VENDA ADD COLUMN CODIGO_CLIENTE INTEGER REFERENCES "
                              "clientes(codigo)"));
        c.exec(QStringLiteral("ALTER TABLE PARCELAS ALTER COLUMN DESCRICAO TYPE VARCHAR (250)"));

        c.execBatch(
            QStringLiteral("ALTER TABLE CAIMOV2 ALTER COLUMN ABC TYPE VARCHAR(6); ALTER TABLE RECEBER ALTER "
                           "COLUMN ABC TYPE VARCHAR(6);"
                           "ALTER TABLE PRODUTOS ALTER COLUMN GRUPO TYPE character varying(50);"
                           "ALTER TABLE PRODUTOS ALTER COLUMN SUBGRUPO TYPE character varying(50);"
                           "ALTER TABLE ENTRAD2 ALTER COLUMN NOME_PRODUTO TYPE character varying(100);"
                           "ALTER TABLE VENDAS2 ALTER COLUMN NOME_PRODUTO TYPE character varying(100);"
                           "ALTER TABLE RECEBER ALTER COLUMN NOME_CLIENTE TYPE character varying(100);"
                           "ALTER TABLE VENDAS2 ALTER COLUMN QTD TYPE NUMERIC(10, 4);"
                           "ALTER TABLE VENDAS2 ALTER COLUMN CUSTO_UN TYPE NUMERIC(14, 5);"
                           "ALTER TABLE VENDAS2 ALTER COLUMN VALOR_UN TYPE NUMERIC(14, 5);"));
        const auto v = c.exec(QStringLiteral("select qtd, valor_un from vendas2"));
        QCOMPARE(v.text(0, 0), QStringLiteral("2.5000"));
        QCOMPARE(v.text(0, 1), QStringLiteral("4.50000"));

        c.execBatch(QStringLiteral("ALTER TABLE PARAMETROS_CAIXA ALTER COLUMN TIPO_REC_PARC SET DEFAULT 'A';"
                                   "ALTER TABLE PRODUTOS ALTER COLUMN UN SET DEFAULT 'UN';"));
        QCOMPARE(PadraoDaColuna(c, QStringLiteral("produtos"), QStringLiteral("un")),
                 QStringLiteral("'UN'::character varying"));
    }

    // A new installation's first start: the base tables, then the whole upgrade over them, with no
    // error. A second start (both again) leaves the schema as it was.
    void upgradeRunsOverTheBaseSchema() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        CriaTabelasBase(c);
        startup::AtualizacaoBD(c, QStringLiteral("1")).Executa();
        QVERIFY(!c.inTransaction());
        const QStringList depois = Retrato(c);
        // Every base table is still there, now among the upgrade's own.
        const auto reais = ColunasDoBanco(c);
        const auto esperadas = TabelasEsperadas();
        for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it)
            QVERIFY2(reais.contains(it.key()), qPrintable(it.key()));
        QVERIFY(reais.size() > esperadas.size());

        CriaTabelasBase(c);
        startup::AtualizacaoBD(c, QStringLiteral("1")).Executa();
        QCOMPARE(Retrato(c), depois);
    }

    // On a database the upgrade has brought up (the run's template) nothing is created or changed.
    void upgradedDatabaseUntouched() {
        test::TestDatabase banco;
        auto& c = banco.conn();
        const QStringList antes = Retrato(c);
        CriaTabelasBase(c);
        QCOMPARE(Retrato(c), antes);
    }

    void secondRunChangesNothing() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        CriaTabelasBase(c);
        c.exec(QStringLiteral("insert into clientes (nome) values ('MARIA')"));
        const QStringList antes = Retrato(c);
        CriaTabelasBase(c);
        QCOMPARE(Retrato(c), antes);
        QCOMPARE(c.exec(QStringLiteral("select nome from clientes")).text(0, 0), QStringLiteral("MARIA"));
        QVERIFY(!c.inTransaction());
    }

    // An installed database keeps its own tables as they are (their shape and rows); only the
    // missing ones are created.
    void existingTablesUntouched() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        c.execBatch(QStringLiteral(
            "create table clientes (codigo serial primary key, nome varchar(40), apelido varchar(45));"
            "insert into clientes (nome, apelido) values ('JOSE', 'ZE');"
            "create table produtos (codigo bigint primary key, nome varchar(45));"
            "insert into produtos values (789, 'ARROZ');"
            "create table caixa (numero serial primary key, data date);"));
        const QStringList clientesAntes = ColunasDoBanco(c).value(QStringLiteral("clientes"));
        CriaTabelasBase(c);
        const auto reais = ColunasDoBanco(c);
        QCOMPARE(reais.value(QStringLiteral("clientes")), clientesAntes);
        QCOMPARE(reais.value(QStringLiteral("produtos")), (QStringList{"codigo", "nome"}));
        QCOMPARE(reais.value(QStringLiteral("caixa")), (QStringList{"numero", "data"}));
        QCOMPARE(TipoDaColuna(c, QStringLiteral("clientes"), QStringLiteral("nome")),
                 QStringLiteral("character varying(40)"));
        const auto r = c.exec(QStringLiteral("select nome, apelido from clientes"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("JOSE"));
        QCOMPARE(r.text(0, 1), QStringLiteral("ZE"));
        QCOMPARE(c.exec(QStringLiteral("select nome from produtos where codigo = 789")).text(0, 0),
                 QStringLiteral("ARROZ"));
        // The missing ones were created in full.
        QCOMPARE(reais.value(QStringLiteral("vendas1")), TabelasEsperadas().value(QStringLiteral("vendas1")));
        QCOMPARE(reais.size(), 32);
    }

    // A failure creates nothing: the tables come all or none.
    void failureLeavesNothing() {
        test::TestDatabase banco(false);
        auto& c = banco.conn();
        // A type of the same name as a table blocks that table's creation.
        c.exec(QStringLiteral("create type vendedores as (x integer)"));
        QVERIFY_THROWS_EXCEPTION(db::Error, CriaTabelasBase(c));
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.exec(QStringLiteral("select 1 from pg_class where relkind = 'r' and relnamespace = "
                                       "'public'::regnamespace"))
                     .rows(),
                 0);
    }

    // Two stations starting at once on a new database: both succeed and the tables exist once.
    void twoStationsAtOnce() {
        test::TestDatabase banco(false);
        auto outra = banco.connect();
        std::exception_ptr falhaOutra;
        std::thread t([&] {
            try {
                CriaTabelasBase(*outra);
            } catch (...) {
                falhaOutra = std::current_exception();
            }
        });
        CriaTabelasBase(banco.conn());
        t.join();
        QVERIFY(!falhaOutra);
        QCOMPARE(ColunasDoBanco(banco.conn()).size(), 32);
    }
};

QTEST_GUILESS_MAIN(TstBaseSchema)
#include "tst_baseschema.moc"
