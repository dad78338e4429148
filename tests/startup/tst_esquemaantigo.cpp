// An installed database of an older version, brought to the current schema by the program's own
// start: the same schema as a new database gets, its rows kept, the defaults filled in.
#include "seed/InserindoDadosNasTabelas.h"
#include "startup/Sondagens.h"
#include "startup/uFrmSplash.h"
#include "tests/startup/ApoioPartida.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::startup;
using test::ScriptedPrompts;

namespace {

const QString kEstacao = QStringLiteral("1");

// Turns a current database back into one an older version left: a sample of the added columns
// missing (rows stored before they existed), columns of old types, the obsolete tables, columns
// and foreign keys still there, the NF-e keys by number alone, defaults missing, data wrong.
void tornaAntigo(db::Connection& c) {
    QString sql;
    // The store column of the NF-e tables takes the store-aware keys with it.
    for (const char* t : {"NOTA1", "NOTA2", "NOTA3", "NOTA4", "NOTA_VOLUMES", "NOTA_REFERENCIADAS",
                          "CORRECAO_NFE", "PARAMETROS_NOTA"})
        sql += QStringLiteral("ALTER TABLE %1 DROP COLUMN LOJA CASCADE;").arg(QLatin1String(t));
    sql += apoio::chavesNotaAntigas();
    sql += QStringLiteral(
        // Station, shift and country columns, the subgroup link, the newest table and column.
        "ALTER TABLE VENDAS1 DROP COLUMN ESTACAO, DROP COLUMN TURNO;"
        "ALTER TABLE CAIXA DROP COLUMN TURNO;"
        "ALTER TABLE RECEBER DROP COLUMN ESTACAO;"
        "ALTER TABLE CLIENTES DROP COLUMN CODIGO_PAIS;"
        "ALTER TABLE SUBGRUPO DROP COLUMN CODIGO_GRUPO;"
        "ALTER TABLE PRODUTOS DROP COLUMN CODIGO_GRUPO, DROP COLUMN CODIGO_SUBGRUPO;"
        "ALTER TABLE NOTASERVICO DROP COLUMN NATUREZA_OPERACAO;"
        "ALTER TABLE inventario_periodico DROP COLUMN CUSTO;"
        "DROP TABLE IMPORTACAO_BOLETOS;"
        "ALTER TABLE PARCELAS DROP COLUMN PARC25, DROP COLUMN PARC26, DROP COLUMN PARC27, DROP COLUMN "
        "PARC28, "
        "DROP COLUMN PARC29, DROP COLUMN PARC30, DROP COLUMN PARC31, DROP COLUMN PARC32, DROP COLUMN PARC33, "
        "DROP COLUMN PARC34, DROP COLUMN PARC35, DROP COLUMN PARC36;"
        "ALTER TABLE PARCELAS ALTER COLUMN DESCRICAO TYPE VARCHAR(60);"
        // Old types; the view that reads the customers' names stood over them.
        "DROP VIEW vw_receitasfixas;"
        "ALTER TABLE CLIENTES ALTER COLUMN NOME TYPE VARCHAR(60);"
        "ALTER TABLE PRODUTOS ALTER COLUMN PRECO_VISTA TYPE NUMERIC(14,2);"
        "ALTER TABLE produto_grade ALTER COLUMN QTD TYPE INTEGER;"
        "ALTER TABLE CAIMOV2 ALTER COLUMN ABC TYPE VARCHAR(10);"
        "ALTER TABLE NOTA2 ALTER COLUMN QTD TYPE NUMERIC(14,2);"
        "CREATE VIEW vw_receitasfixas AS SELECT c.codigo, c.nome, rf.valor, re.vencimento "
        "FROM receitasfixas rf, clientes c, receber re WHERE c.codigo = rf.codigo_cliente AND "
        "re.id_receitafixa = rf.id;"
        // Obsolete tables, columns and foreign keys.
        "CREATE TABLE PRODUTO_TAMANHO (CODIGO SERIAL PRIMARY KEY, TAMANHO VARCHAR(10));"
        "CREATE TABLE PRODUTO_COR (CODIGO SERIAL PRIMARY KEY, COR VARCHAR(20));"
        "CREATE TABLE nota_volume (CODIGO SERIAL PRIMARY KEY);"
        "ALTER TABLE configuracao_cfop ADD COLUMN cfop_entrada INTEGER, ADD COLUMN icms_entrada "
        "NUMERIC(14,2);"
        "ALTER TABLE PARAMETROS_BOLETO ADD COLUMN path_remessa VARCHAR(200);"
        "ALTER TABLE VENDAS3 ADD COLUMN gera_boleto VARCHAR(1), ADD COLUMN NOSSO_NUMERO VARCHAR(20);"
        "ALTER TABLE CTE ADD COLUMN CODIGO_CIDADE_ORIGEM_PRESTACAO VARCHAR(7), "
        "ADD COLUMN NOME_CIDADE_ORIGEM_PRESTACAO VARCHAR(7), ADD COLUMN ESTADO_ORIGEM_PRESTACAO VARCHAR(2), "
        "ADD COLUMN CODIGO_CIDADE_DESTINO_PRESTACAO VARCHAR(7), ADD COLUMN NOME_CIDADE_DESTINO_PRESTACAO "
        "VARCHAR(7), "
        "ADD COLUMN ESTADO_DESTINO_PRESTACAO VARCHAR(2);"
        "ALTER TABLE CONTAS ADD COLUMN codigo_banco INTEGER;"
        "ALTER TABLE produtos_estoque ADD CONSTRAINT produtos_estoque_codigo_produto_fkey FOREIGN KEY "
        "(codigo_produto) "
        "REFERENCES produtos (codigo);"
        "ALTER TABLE alteracao_preco ADD CONSTRAINT alteracao_preco_codigo_produto_fkey FOREIGN KEY "
        "(codigo_produto) "
        "REFERENCES produtos (codigo);"
        "ALTER TABLE nota2 ADD CONSTRAINT nota2_codigo_produto_fkey FOREIGN KEY (codigo_produto) "
        "REFERENCES produtos (codigo);"
        "ALTER TABLE vendas2 ADD CONSTRAINT vendas2_aliquota_fkey FOREIGN KEY (aliquota) REFERENCES "
        "aliquotas (aliquota);"
        // Defaults not set yet.
        "ALTER TABLE PARAMETROS_CAIXA ALTER COLUMN tipo_rec_parc DROP DEFAULT;"
        "ALTER TABLE DESPESASFIXAS ALTER COLUMN dia_vencimento DROP DEFAULT;"
        "ALTER TABLE clientes ALTER COLUMN parcelamento_padrao DROP DEFAULT;"
        "ALTER TABLE produtos ALTER COLUMN classifica_origem DROP DEFAULT;"
        "ALTER TABLE produtos ALTER COLUMN UN DROP DEFAULT;"
        // Rows stored by the older version.
        "UPDATE cidades SET nome_cidade = 'CAMPOS' WHERE codigo_cidade = '3301009';"
        "UPDATE cidades SET nome_cidade = 'GOV. VALADARES' WHERE codigo_cidade = '3127701';"
        "INSERT INTO NOTA1 (NUMERO) VALUES (15), (16);"
        "INSERT INTO NOTA2 (NUMERO, QTD) VALUES (15, 2.5), (16, 1);"
        "INSERT INTO CORRECAO_NFE (NUMERO_NOTA) VALUES (15);"
        "INSERT INTO PARAMETROS_NOTA (ESTACAO) VALUES (1);"
        "INSERT INTO VENDAS1 (NUMERO) VALUES (701);"
        "INSERT INTO CAIXA (NUMERO) VALUES (702);"
        "INSERT INTO RECEBER (LANCAMENTO) VALUES (703);"
        "INSERT INTO CAIMOV2 (ABC) VALUES ('ABC');"
        "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (704, 'CLIENTE ANTIGO');"
        "INSERT INTO GRUPO (CODIGO, NOME) VALUES (705, 'BEBIDAS');"
        "INSERT INTO SUBGRUPO (CODIGO, NOME, GRUPO) VALUES (706, 'SUCOS', ' BEBIDAS');"
        "INSERT INTO configuracao_cfop (codigo, cst_icms, cst_ipi, cst_pis, cst_cofins) VALUES (707, '00', "
        "'50', '01', '01');"
        "INSERT INTO PRODUTOS (CODIGO, NOME, PRECO_VISTA, GRUPO, SUBGRUPO, CODIGO_PERFIL_FISCAL) "
        "VALUES (708, 'SUCO DE UVA', 12.34, 'BEBIDAS ', 'SUCOS', 707);"
        "INSERT INTO produto_grade (codigo_produto, qtd) VALUES (708, 3);"
        "INSERT INTO PARCELAS (DESCRICAO, PARC1, PARC24) VALUES ('24 VEZES', 30, 720);"
        "INSERT INTO NOTASERVICO (SERIE, TIPO, EMISSAO) VALUES ('1', '0', DATE '2020-01-02');");
    c.execBatch(sql);
}

int inteiro(db::Connection& c, const QString& sql) {
    return int(c.exec(sql).integer(0, 0).value_or(-1));
}
QString texto(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return c.exec(sql, p).text(0, 0);
}

// One start of the program on the database, as the program entry runs it (the seeding too).
struct Inicio {
    int codigo = -1;
    apoio::Partida partida;
    QStringList avisos;
};
std::unique_ptr<Inicio> inicia(const test::TestDatabase& db) {
    auto r = std::make_unique<Inicio>();
    ScriptedPrompts prompts;
    r->codigo = ExecutaPartida(r->partida.opcoes(apoio::argumentos(db), kEstacao));
    for (const auto& p : prompts.shown())
        r->avisos << p.text;
    return r;
}

} // namespace

class TstEsquemaAntigo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InstalaSemeadura(&InserindoDadosNasTabelas); }

    // The older database: the first start upgrades it and restarts, the next opens the main window
    // without a statement of DDL; its schema is then the one an empty database gets on its first
    // start (tables, columns, types, defaults, not-null, constraints, indexes, views), and its rows
    // are all there, with the values the new columns give them.
    void antigoIgualAoNovo() {
        test::TestDatabase novo(false);
        {
            const auto i = inicia(novo);
            QCOMPARE(i->codigo, int(SaidaNormal));
            QVERIFY2(i->avisos.isEmpty(), qPrintable(i->avisos.join(u'\n')));
            QCOMPARE(int(i->partida.reinicios.size()), 1);
        }

        test::TestDatabase antigo;
        auto& c = antigo.conn();
        tornaAntigo(c);
        QCOMPARE(PrimeiraSondagemAtrasada(c, kEstacao), 1);
        {
            const auto i = inicia(antigo);
            QCOMPARE(i->codigo, int(SaidaNormal));
            QVERIFY2(i->avisos.isEmpty(), qPrintable(i->avisos.join(u'\n')));
            QCOMPARE(int(i->partida.reinicios.size()), 1);
            QCOMPARE(i->partida.janelas, 0);
        }
        QCOMPARE(PrimeiraSondagemAtrasada(c, kEstacao), 0);
        apoio::registraDDL(c);
        {
            const auto i = inicia(antigo);
            QCOMPARE(i->codigo, int(SaidaNormal));
            QCOMPARE(i->partida.janelas, 1);
            QVERIFY(i->partida.reinicios.empty());
        }
        QCOMPARE(apoio::contaDDL(c), 0);
        c.execBatch(
            QStringLiteral("DROP EVENT TRIGGER teste_registra_ddl; DROP FUNCTION teste_registra_ddl(); "
                           "DROP TABLE teste_ddl;"));

        // The same schema, line by line, so that a difference names itself.
        const QStringList esperado = apoio::retratoCatalogo(novo.conn());
        const QStringList obtido = apoio::retratoCatalogo(c);
        QStringList faltam, sobram;
        for (const QString& l : esperado)
            if (!obtido.contains(l))
                faltam << l;
        for (const QString& l : obtido)
            if (!esperado.contains(l))
                sobram << l;
        QVERIFY2(faltam.isEmpty() && sobram.isEmpty(),
                 qPrintable(QStringLiteral("missing:\n  ") + faltam.join(QStringLiteral("\n  ")) +
                            QStringLiteral("\nextra:\n  ") + sobram.join(QStringLiteral("\n  "))));

        // Rows kept, with the store, station, shift and country the new columns give them.
        QCOMPARE(
            inteiro(c, QStringLiteral("select count(*) from nota1 where numero in (15, 16) and loja = 1")),
            2);
        QCOMPARE(
            inteiro(c, QStringLiteral("select count(*) from nota2 where numero in (15, 16) and loja = 1")),
            2);
        QCOMPARE(texto(c, QStringLiteral("select qtd from nota2 where numero = 15")),
                 QStringLiteral("2.5000"));
        QCOMPARE(inteiro(c, QStringLiteral("select loja from correcao_nfe where numero_nota = 15")), 1);
        QCOMPARE(inteiro(c, QStringLiteral("select loja from parametros_nota where estacao = 1")), 1);
        QCOMPARE(inteiro(c, QStringLiteral("select estacao * 10 + turno from vendas1 where numero = 701")),
                 11);
        QCOMPARE(inteiro(c, QStringLiteral("select turno from caixa where numero = 702")), 1);
        QCOMPARE(inteiro(c, QStringLiteral("select estacao from receber where lancamento = 703")), 1);
        QCOMPARE(texto(c, QStringLiteral("select abc from caimov2 where abc = 'ABC'")),
                 QStringLiteral("ABC"));
        QCOMPARE(inteiro(c, QStringLiteral("select codigo_pais from clientes where codigo = 704")), 1058);
        QCOMPARE(texto(c, QStringLiteral("select nome from clientes where codigo = 704")),
                 QStringLiteral("CLIENTE ANTIGO"));
        QCOMPARE(inteiro(c, QStringLiteral("select codigo_grupo from subgrupo where codigo = 706")), 705);
        QCOMPARE(inteiro(c, QStringLiteral("select codigo_grupo * 1000 + codigo_subgrupo from produtos "
                                           "where codigo = 708")),
                 705706);
        QCOMPARE(texto(c, QStringLiteral("select preco_vista from produtos where codigo = 708")),
                 QStringLiteral("12.340"));
        QCOMPARE(
            inteiro(c, QStringLiteral("select codigo_perfil_fiscal_sat from produtos where codigo = 708")),
            707);
        QCOMPARE(texto(c, QStringLiteral("select qtd from produto_grade where codigo_produto = 708")),
                 QStringLiteral("3.0000"));
        QCOMPARE(inteiro(c, QStringLiteral("select parc24 from parcelas where descricao = '24 VEZES'")), 720);
        QVERIFY(
            c.exec(QStringLiteral("select parc36 from parcelas where descricao = '24 VEZES'")).isNull(0, 0));
        QCOMPARE(texto(c, QStringLiteral(
                              "select '[' || natureza_operacao || ']' from notaservico where serie = '1'")),
                 QStringLiteral("[]"));
        QCOMPARE(texto(c, QStringLiteral("select nome_cidade from cidades where codigo_cidade = '3301009'")),
                 QStringLiteral("CAMPOS DOS GOYTACAZES"));
        QCOMPARE(texto(c, QStringLiteral("select nome_cidade from cidades where codigo_cidade = '3127701'")),
                 QStringLiteral("GOVERNADOR VALADARES"));
    }

    // A stored value too long for a narrowed column: the start ends with the database's message,
    // none of the type changes stays, the fixed-revenue view is still there and nothing restarts;
    // once the value is shortened the next start upgrades and restarts, and the one after opens
    // the main window.
    void valorLongoDetemOsTipos() {
        test::TestDatabase db;
        auto& c = db.conn();
        c.execBatch(QStringLiteral("ALTER TABLE CAIMOV2 ALTER COLUMN ABC TYPE VARCHAR(10);"
                                   "ALTER TABLE produto_grade ALTER COLUMN QTD TYPE INTEGER;"
                                   "INSERT INTO CAIMOV2 (ABC) VALUES ('ABCDEFGHIJ');"));
        QCOMPARE(PrimeiraSondagemAtrasada(c, kEstacao), 3);
        const auto tipo = [&c](const char* tabela, const char* coluna) {
            return texto(
                c,
                QStringLiteral("select format_type(atttypid, atttypmod) from pg_attribute where attrelid = "
                               "to_regclass(:pT) and attname = :pC"),
                {{QStringLiteral("pT"), QString::fromLatin1(tabela)},
                 {QStringLiteral("pC"), QString::fromLatin1(coluna)}});
        };
        {
            const auto i = inicia(db);
            QCOMPARE(i->codigo, int(SaidaErro));
            QCOMPARE(i->avisos.size(), 1);
            QVERIFY2(i->avisos[0].contains(QStringLiteral("character varying(6)")), qPrintable(i->avisos[0]));
            QVERIFY(i->partida.reinicios.empty());
            QCOMPARE(i->partida.janelas, 0);
        }
        QCOMPARE(tipo("caimov2", "abc"), QStringLiteral("character varying(10)"));
        QCOMPARE(tipo("produto_grade", "qtd"), QStringLiteral("integer"));
        QCOMPARE(
            inteiro(c, QStringLiteral("select count(*) from pg_views where viewname = 'vw_receitasfixas'")),
            1);
        QCOMPARE(PrimeiraSondagemAtrasada(c, kEstacao), 3);

        c.exec(QStringLiteral("UPDATE CAIMOV2 SET ABC = 'ABC' WHERE ABC = 'ABCDEFGHIJ'"));
        {
            const auto i = inicia(db);
            QCOMPARE(i->codigo, int(SaidaNormal));
            QCOMPARE(int(i->partida.reinicios.size()), 1);
        }
        QCOMPARE(tipo("caimov2", "abc"), QStringLiteral("character varying(6)"));
        QCOMPARE(tipo("produto_grade", "qtd"), QStringLiteral("numeric(10,4)"));
        {
            const auto i = inicia(db);
            QCOMPARE(i->partida.janelas, 1);
        }
    }
};

QTEST_MAIN(TstEsquemaAntigo)
#include "tst_esquemaantigo.moc"
