/*
 * Exercises the product functions that work without a window: unit conversions, supplier codes,
 * prices in price tables and chart data. Each test starts with a new database holding product 1.
 * The saving functions share one pattern: a record without a key is inserted and its new key
 * returned, and the caller must put that key in the record for the next save to update the same
 * row.
 */
#include "catalogue/ConversaoUnProduto.h"
#include "catalogue/FornecedorProduto.h"
#include "catalogue/GraficoProduto.h"
#include "catalogue/TabelaPrecoProduto.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

// The unit conversions and the suppliers' codes of a product.
class TstConversaoFornecedor : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->exec(S("insert into produtos (codigo, nome, un) values (1, 'ARROZ', 'UN')"));
    }
    void cleanup() { tdb.reset(); }

    // The rows fix the order of the checks: with both unit and quantities missing, the unit
    // message wins. A missing purchase quantity and a missing sale quantity give the same message.
    void checagemDaConversao_data() {
        QTest::addColumn<QString>("unEntrada");
        QTest::addColumn<QString>("qtdEntrada");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("esperado");
        const QString semUn = S("Favor Escolha uma Unidade de Compra para Converter!");
        const QString semQtd = S("Informe a QTD que contem na Unidade de Medida Selecionada na compra");
        QTest::newRow("sem unidade") << ""
                                     << "1"
                                     << "12" << semUn;
        QTest::newRow("sem unidade nem quantidade") << ""
                                                    << ""
                                                    << "" << semUn;
        QTest::newRow("sem quantidade de compra") << "CX"
                                                  << ""
                                                  << "12" << semQtd;
        QTest::newRow("sem quantidade de venda") << "CX"
                                                 << "1"
                                                 << "" << semQtd;
        // Zero counts as informed; the check asks whether a quantity is there, not whether it is
        // usable as a factor.
        QTest::newRow("zero passa") << "CX"
                                    << "0"
                                    << "0"
                                    << "ok";
        QTest::newRow("certa") << "CX"
                               << "1"
                               << "12"
                               << "ok";
    }
    void checagemDaConversao() {
        QFETCH(QString, unEntrada);
        QFETCH(QString, qtdEntrada);
        QFETCH(QString, qtd);
        QFETCH(QString, esperado);
        TConversaoUn cv = NovaConversaoUn(1, S("UN"));
        cv.un_entrada = unEntrada;
        // parse() is used rather than fromString() because some rows hold empty text, which has to
        // arrive as a missing quantity and not as zero.
        cv.qtd_entrada = Decimal::parse(qtdEntrada);
        cv.qtd = Decimal::parse(qtd);
        // The check returns a message or nothing; "ok" is this test's own word for nothing.
        QCOMPARE(ChecaConversaoUn(cv).value_or(S("ok")), esperado);
    }

    void conversaoGravada() {
        TConversaoUn cv = NovaConversaoUn(1, S("UN"));
        // A new conversion starts with the product's unit and multiplication, leaving the purchase
        // unit and the quantities to be filled in.
        QCOMPARE(cv.un, S("UN"));
        QCOMPARE(cv.operacao, S("*"));
        cv.un_entrada = S("CX");
        cv.qtd_entrada = Decimal::fromString(S("1"));
        cv.qtd = Decimal::fromString(S("12"));
        // Storing the returned key turns the second save into an update: the query below finds one
        // row, with the operation changed to "/".
        cv.chave = GravaConversaoUn(*c, cv);
        cv.operacao = S("/");
        GravaConversaoUn(*c, cv);
        QCOMPARE(
            Linhas(*c, S("select un_entrada, qtd_entrada, un, qtd, operacao from produtos_conversao_un")),
            S("CX|1.00|UN|12.00|/"));
        ExcluiConversaoUn(*c, *cv.chave);
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_conversao_un")), 0);
    }

    void codigoDoFornecedor() {
        c->exec(S("insert into fornecedores (codigo, nome) values (7, 'DISTRIBUIDORA SUL')"));
        QCOMPARE(NomeFornecedor(*c, 7), std::optional<QString>(S("DISTRIBUIDORA SUL")));
        // An unknown supplier gives an empty result, not an empty name.
        QVERIFY(!NomeFornecedor(*c, 8));
        TFornecedorProduto f;
        f.codigo_produto = 1;
        f.codigo_fornecedor = 7;
        // The name is stored in the link row beside the supplier's code, so the caller has to fill
        // in both.
        f.nome_fornecedor = *NomeFornecedor(*c, 7);
        f.codigo_produto_fornecedor = S("ARZ-5KG");
        // As with conversions, keeping the key makes the next save replace ARZ-5KG by ARZ-1KG in
        // the same row.
        f.pk = GravaFornecedorProduto(*c, f);
        f.codigo_produto_fornecedor = S("ARZ-1KG");
        GravaFornecedorProduto(*c, f);
        QCOMPARE(
            Linhas(*c,
                   S("select codigo_produto, codigo_fornecedor, nome_fornecedor, codigo_produto_fornecedor "
                     "from produto_fornecedor")),
            S("1|7|DISTRIBUIDORA SUL|ARZ-1KG"));
        ExcluiFornecedorProduto(*c, *f.pk);
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_fornecedor")), 0);
    }

    void precoEmTabela() {
        c->exec(S("insert into nome_tabela_preco (nome) values ('ATACADO'), ('VAREJO')"));
        QCOMPARE(NomesTabelasPreco(*c), (QStringList{S("ATACADO"), S("VAREJO")}));
        TPrecoTabela t;
        t.codigo_produto = 1;
        t.tabela = S("ATACADO");
        t.preco = Decimal::fromString(S("9.90"));
        t.qtd = Decimal::fromString(S("10"));
        // The returned key is dropped here on purpose of the case: t.pk stays empty, so the next
        // save inserts a second row for ATACADO instead of updating this one.
        GravaPrecoTabela(*c, t);
        // The same table twice is not prevented.
        t.preco = Decimal::fromString(S("9.50"));
        t.pk = GravaPrecoTabela(*c, t);
        QCOMPARE(Linhas(*c, S("select tabela, preco, qtd from tabela_preco_produtos order by pk")),
                 S("ATACADO|9.90|10.00\nATACADO|9.50|10.00"));
        // A table that does not exist: the database refuses and the row is not stored.
        TPrecoTabela errada = t;
        // Without this reset the copy would still carry the key of the 9.50 row, and the save
        // would try to change that row rather than insert one.
        errada.pk.reset();
        errada.tabela = S("NAO EXISTE");
        QVERIFY_THROWS_EXCEPTION(db::Error, GravaPrecoTabela(*c, errada));
        ExcluiPrecoTabela(*c, *t.pk);
        // Two rows were stored and one deleted, so a count of 1 also proves that the refused row
        // left nothing behind.
        QCOMPARE(Conta(*c, S("select count(*) as n from tabela_preco_produtos")), 1);
    }

    void graficos() {
        c->exec(S(
            "update produtos set custo = 5, preco_vista = 8, preco_prazo = 9, estoque = 3, ponto_pedido = 4 "
            "where codigo = 1"));
        QStringList vistos;
        // Each chart is flattened to one line, page [label] title=value colour, so that a single
        // comparison covers the texts, the values, the colours and the order of the series.
        for (const TGraficoProduto& g : GraficosProduto(*c, 1)) {
            QStringList series;
            // Rounding to two places fixes the printed form, so a stock of 3 reads 3.00.
            for (const TSerieGrafico& s : g.series)
                series << s.titulo + S("=") + s.valor.rounded(2, Rounding::HalfEven).toString() + S(" ") +
                              s.cor.name();
            vistos << g.pagina + S(" [") + g.rotulo + S("] ") + series.join(S(", "));
        }
        QCOMPARE(
            vistos,
            (QStringList{
                S("Estoque X Ponto de Pedido [ARROZ] Ponto de Pedido=4.00 #ff0000, Estoque=3.00 #00ff00"),
                S("Custo x A Vista x A Prazo [ARROZ] Custo=5.00 #ff0000, A Vista=8.00 #00ff00, "
                  "A Prazo=9.00 #ff8040")}));
        // An unknown product gives an empty list rather than charts with zero values.
        QVERIFY(GraficosProduto(*c, 99).isEmpty());
    }
};

// No test here opens a window, so the program runs without a GUI application object.
QTEST_GUILESS_MAIN(TstConversaoFornecedor)
#include "tst_conversaofornecedor.moc"
