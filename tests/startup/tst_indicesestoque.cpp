// The stock screens' indexes: made when missing, and the NF-e ones not again when the table
// already has an index starting with their column under another name.

#include "startup/IndicesAtualizacao.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

class TstIndicesEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QStringList indices(const char* tabela) {
        return test::LinhasConsulta(c(),
                                    S("select indexname from pg_indexes where tablename = :t order by 1"),
                                    {{S("t"), S(tabela)}});
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<test::TestDatabase>(); }

    void criaOsQueFaltam() {
        c().exec(S("drop index if exists nota1_emissao"));
        c().exec(S("drop index if exists nota2_numero"));
        c().exec(S("drop index if exists vendas2_codigo_produto"));
        c().exec(S("drop index if exists inventario_periodico_data"));
        startup::GaranteIndicesEstoque(c());
        QVERIFY(indices("nota1").contains(S("nota1_emissao")));
        QVERIFY(indices("nota2").contains(S("nota2_numero")));
        QVERIFY(indices("vendas2").contains(S("vendas2_codigo_produto")));
        QVERIFY(indices("inventario_periodico").contains(S("inventario_periodico_data")));
        startup::GaranteIndicesEstoque(c());
    }

    // The list of NF-e issued to the company looks each key up before it adds a row.
    void chaveDestinatario() {
        QVERIFY(indices("manifesto_destinatario").contains(S("manifesto_destinatario_chave_nfe")));
        c().exec(S("drop index manifesto_destinatario_chave_nfe"));
        startup::GaranteIndicesFiscal(c());
        QVERIFY(indices("manifesto_destinatario").contains(S("manifesto_destinatario_chave_nfe")));
    }

    void respeitaOsDaInstalacao() {
        c().exec(S("drop index if exists nota1_emissao"));
        c().exec(S("drop index if exists nota2_numero"));
        c().exec(S("create index meu_nota1_emissao on nota1 (emissao, numero)"));
        c().exec(S("create index meu_nota2_numero on nota2 (numero)"));
        startup::GaranteIndicesEstoque(c());
        QVERIFY(!indices("nota1").contains(S("nota1_emissao")));
        QVERIFY(!indices("nota2").contains(S("nota2_numero")));
        // An index whose first column is another one does not count.
        c().exec(S("drop index meu_nota1_emissao"));
        c().exec(S("create index meu_nota1_loja on nota1 (loja, emissao)"));
        startup::GaranteIndicesEstoque(c());
        QVERIFY(indices("nota1").contains(S("nota1_emissao")));
    }

    // The tables a sale rewrites rows of keep room on each page, so that a stock update leaves the
    // product's indexes alone; a fill factor the installation chose stays.
    void espacoNasPaginasDaVenda() {
        const auto ocupacao = [this](const char* tabela) {
            return test::LinhasConsulta(
                c(),
                S("select o from pg_class c, unnest(c.reloptions) o where c.relname = "
                  ":t and o like 'fillfactor=%'"),
                {{S("t"), S(tabela)}});
        };
        for (const char* t : {"produtos", "clientes", "produto_grade", "produto_lote"})
            QCOMPARE(ocupacao(t), QStringList{S("fillfactor=90")});
        c().exec(S("alter table produtos set (fillfactor = 70)"));
        c().exec(S("alter table clientes reset (fillfactor)"));
        startup::GaranteEspacoAtualizacoesVenda(c());
        QCOMPARE(ocupacao("produtos"), QStringList{S("fillfactor=70")});
        QCOMPARE(ocupacao("clientes"), QStringList{S("fillfactor=90")});

        // A product amid full pages of others: its stock update stays on its page.
        c().exec(S("alter table produtos set (fillfactor = 90)"));
        db::Transaction tr(c());
        c().exec(
            S("insert into produtos (codigo, nome, un, estoque) select i, 'PRODUTO ' || i, 'UN', 10 from "
              "generate_series(900001, 902000) i"));
        c().exec(S(
            "update produtos set estoque = estoque - 1, ultima_saida = current_date where codigo = 901000"));
        QCOMPARE(test::LinhasConsulta(
                     c(), S("select n_tup_upd || '/' || n_tup_hot_upd from pg_stat_xact_user_tables "
                            "where relname = 'produtos'")),
                 QStringList{S("1/1")});
    }
};

QTEST_MAIN(TstIndicesEstoque)
#include "tst_indicesestoque.moc"
