#include "pos/TabelasVenda.h"
#include "shell/funcoes_sql.h"
#include "tests/support/EsquemaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;

using test::colunasTabela;
using test::tipoColuna;

class TstTabelasVenda : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nomes() {
        const TTabelasVenda t(QStringLiteral(" 12 "));
        QCOMPARE(t.nome(TabelaVenda::Vendas1), QStringLiteral("tmpvendas1_12"));
        QCOMPARE(t.nome(TabelaVenda::Boleto), QStringLiteral("tmpboleto_12"));
        QCOMPARE(t.sql(TabelaVenda::Grade), QStringLiteral("\"tmpgrade_12\""));
        QVERIFY_THROWS_EXCEPTION(std::exception, TTabelasVenda(QStringLiteral("1; drop table x")));
    }

    // A first opening on a new station creates the nine tables with every column the sale uses; a
    // second creates none and changes nothing.
    void primeiraESegundaAbertura() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const TTabelasVenda t(QStringLiteral("5"));
        QCOMPARE(CriaTabelasVenda(c, t), 9);
        for (TabelaVenda v : kTabelasVenda)
            QVERIFY2(TabelaExisteZeosPG(t.nome(v), c), qPrintable(t.nome(v)));
        // The product lines: the creation list, the columns of later versions and their types.
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas2_5"), QStringLiteral("codigo_produto")),
                 QStringLiteral("bigint"));
        for (const char* col : {"fp", "autorizacao", "valor_fp", "valor_paciente", "valor_datasus",
                                "qtd_comprimidos", "qtd_prescrita", "qtd_solicitada", "puxou_condicional",
                                "cancelado", "num_item", "desconto_porc"})
            QVERIFY2(!tipoColuna(c, QStringLiteral("tmpvendas2_5"), QLatin1String(col)).isEmpty(), col);
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas2_5"), QStringLiteral("qtd")),
                 QStringLiteral("numeric(10,4)"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas2_5"), QStringLiteral("valor_un")),
                 QStringLiteral("numeric(14,5)"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas2_5"), QStringLiteral("nome_produto")),
                 QStringLiteral("character varying(100)"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas6_5"), QStringLiteral("entregue")),
                 QStringLiteral("character(1)"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas3_5"), QStringLiteral("numero_parcela")),
                 QStringLiteral("integer"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpboleto_5"), QStringLiteral("desconto_em_reais")),
                 QStringLiteral("boolean"));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpgrade_5"), QStringLiteral("qtd")),
                 QStringLiteral("numeric(10,4)"));
        // The header is a copy of vendas1, every column with it.
        QCOMPARE(colunasTabela(c, QStringLiteral("tmpvendas1_5")),
                 colunasTabela(c, QStringLiteral("vendas1")));
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas1_5"), QStringLiteral("xml_gerado")),
                 QStringLiteral("character varying(10485760)"));

        const QStringList antes = colunasTabela(c, QStringLiteral("tmpvendas2_5"));
        QCOMPARE(CriaTabelasVenda(c, t), 0);
        QCOMPARE(colunasTabela(c, QStringLiteral("tmpvendas2_5")), antes);
    }

    // Tables an older version made on another station get what they lack at the next opening,
    // whichever station ran the upgrade; rows already there stay.
    void estacaoAntiga() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        c.exec(QStringLiteral(
            "create table tmpvendas1_7 as (select numero, np, emissao from vendas1 where 1 = -1)"));
        c.exec(QStringLiteral(
            "create table tmpvendas2_7 (pk serial primary key, codigo_produto bigint, "
            "nome_produto varchar(45), un varchar(3), valor_un numeric(14,2), qtd numeric(10,2), "
            "valor_total numeric(14,2))"));
        c.exec(QStringLiteral("create table tmpvendas6_7 (pk serial primary key, codigo_servico integer, "
                              "servico varchar(60), valor numeric(14,2))"));
        c.exec(QStringLiteral(
            "insert into tmpvendas2_7 (codigo_produto, qtd, valor_total) values (1, 2.5, 10)"));
        const TTabelasVenda t(QStringLiteral("7"));
        QCOMPARE(CriaTabelasVenda(c, t), 6);
        QCOMPARE(colunasTabela(c, QStringLiteral("tmpvendas1_7")),
                 colunasTabela(c, QStringLiteral("vendas1")));
        for (const char* col : {"fp", "valor_datasus", "puxou_condicional", "rateio_desconto", "historico"})
            QVERIFY2(!tipoColuna(c, QStringLiteral("tmpvendas2_7"), QLatin1String(col)).isEmpty(), col);
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas2_7"), QStringLiteral("qtd")),
                 QStringLiteral("numeric(10,4)"));
        for (const char* col : {"entregue", "custo", "qtd", "valor_total", "aliquota"})
            QVERIFY2(!tipoColuna(c, QStringLiteral("tmpvendas6_7"), QLatin1String(col)).isEmpty(), col);
        // A service name pulled from a service order or an apartment fits whole.
        QCOMPARE(tipoColuna(c, QStringLiteral("tmpvendas6_7"), QStringLiteral("servico")),
                 QStringLiteral("character varying(100)"));
        const auto r = c.exec(QStringLiteral("select qtd, valor_total from tmpvendas2_7"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("2.5000"));
    }

    // A table that cannot be made is reported with the server's error, not passed over.
    void tabelaQueNaoPodeSerCriada() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        c.exec(QStringLiteral("create view tmpvendas3_8 as select 1 as x"));
        const TTabelasVenda t(QStringLiteral("8"));
        bool falhou = false;
        try {
            CriaTabelasVenda(c, t);
        } catch (const db::Error& e) {
            falhou = true;
            QVERIFY2(e.serverMessage().contains(QStringLiteral("tmpvendas3_8")),
                     qPrintable(e.serverMessage()));
        }
        QVERIFY(falhou);
    }

    // A second program with the same station number is refused while the first holds the tables.
    void segundoProgramaRecusado() {
        test::TestDatabase tdb;
        auto outro = tdb.connect();
        TTravaEstacao a(tdb.conn(), QStringLiteral("3"));
        a.Adquire();
        QVERIFY(a.Adquirida());
        TTravaEstacao b(*outro, QStringLiteral("3"));
        try {
            b.Adquire();
            QFAIL("o segundo programa abriu a mesma estação");
        } catch (const Failure& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("A tela de vendas da estação 3 já está aberta em outro computador."));
        }
        QVERIFY(!b.Adquirida());
        // Another station is free; the first station is free again once its screen let go.
        TTravaEstacao d(*outro, QStringLiteral("4"));
        d.Adquire();
        a.Libera();
        b.Adquire();
        QVERIFY(b.Adquirida());
    }
};

QTEST_GUILESS_MAIN(TstTabelasVenda)
#include "tst_tabelasvenda.moc"
