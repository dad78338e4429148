// The buyer's reports without their window: the reorder lines, master rows and not-sold lists of
// each grouping, the purchases by supplier, and what their page reports print.

#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "stock/PedidoCompra.h"
#include "tests/support/ComprasProdutosTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// The first day of the period in the tests below; kHojeCompras is its last, printed in the reports
// as 10/03/2026.
const QDate kDe(2026, 3, 1);

// Lets a test table hold plain integers, with 0 standing for no code, that is, no filter on it.
std::optional<qint64> Codigo(int c) {
    return c ? std::optional<qint64>(c) : std::nullopt;
}

} // namespace

// The slots share one filled database and insert nothing of their own, so the expected texts
// depend on its products, sales and entries. The first tests compare the data as read, through
// LePedidoCompra and LeCompraProdutos; the report tests bind the same kind of data to a layout
// with LigaDados and compare the lines of its dump. A change in the test data usually has to be
// followed in both groups.
class TstPedidoCompra : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    void initTestCase() { tdb = BancoComprasProdutos(); }
    // The reports print a fixed time, 10/03/2026 09:30, so the clock is held during the run and
    // let go after the last slot.
    void cleanupTestCase() { Clock::release(); }

    // The grouping travels as an int, a type that Qt Test columns take without registration, and
    // is cast back in pedido().
    void pedido_data() {
        QTest::addColumn<int>("agrupamento");
        QTest::addColumn<int>("codigo"); // the supplier or brand; the group
        QTest::addColumn<int>("subgrupo");
        QTest::addColumn<QStringList>("mestre");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("naoVendidos");
        const int forn = int(TAgrupamentoPedido::Fornecedor), marca = int(TAgrupamentoPedido::Marca),
                  grupo = int(TAgrupamentoPedido::Grupo);
        // The fields are code, name, quantity sold, stock, quantity to buy and master code. The
        // quantity to buy is sales less stock, never below zero: 10 - 12 gives 0, 10 - (-3) gives
        // 13, 2.5 - 0 gives 2.5. DETERGENTE ends in an empty field as it has no supplier.
        const QString agua = S("1|AGUA MINERAL|10|12|0|1"), biscoito = S("2|BISCOITO|10|-3|13|1"),
                      detergente = S("4|DETERGENTE|4|1|3|"), esponja = S("5|ESPONJA|2.5|0|2.5|2");
        // Every supplier with sales; the product without one is a line without a master row; the
        // inactive one is never listed; no code, no not-sold list.
        QTest::newRow("fornecedor sem codigo")
            << forn << 0 << 0 << QStringList{S("1|DISTRIBUIDORA NORTE"), S("2|ATACADO SUL")}
            << QStringList{agua, biscoito, detergente, esponja} << QStringList{};
        // The product sold before the period only is not sold; the one never sold is left out.
        QTest::newRow("fornecedor 1") << forn << 1 << 0 << QStringList{S("1|DISTRIBUIDORA NORTE")}
                                      << QStringList{agua, biscoito} << QStringList{S("6|FARINHA|7")};
        // A supplier without sales gets no master row either, so all three lists are empty.
        QTest::newRow("fornecedor sem vendas")
            << forn << 3 << 0 << QStringList{} << QStringList{} << QStringList{};
        // The lines are spelled out again because the last field is now the brand: DETERGENTE,
        // without a supplier above, has brand 2 here.
        QTest::newRow("marca sem codigo")
            << marca << 0 << 0 << QStringList{S("1|COCA"), S("2|YPE")}
            << QStringList{S("1|AGUA MINERAL|10|12|0|1"), S("2|BISCOITO|10|-3|13|1"),
                           S("4|DETERGENTE|4|1|3|2"), S("5|ESPONJA|2.5|0|2.5|2")}
            << QStringList{};
        // The product without a supplier is in its brand's report.
        QTest::newRow("marca 2") << marca << 2 << 0 << QStringList{S("2|YPE")}
                                 << QStringList{S("4|DETERGENTE|4|1|3|2"), S("5|ESPONJA|2.5|0|2.5|2")}
                                 << QStringList{};
        QTest::newRow("marca 1") << marca << 1 << 0 << QStringList{S("1|COCA")}
                                 << QStringList{S("1|AGUA MINERAL|10|12|0|1"), S("2|BISCOITO|10|-3|13|1")}
                                 << QStringList{S("6|FARINHA|7")};
        QTest::newRow("grupo 2") << grupo << 2 << 0 << QStringList{S("2|LIMPEZA")}
                                 << QStringList{S("4|DETERGENTE|4|1|3|2"), S("5|ESPONJA|2.5|0|2.5|2")}
                                 << QStringList{};
        // The subgroup narrows the lines, but the master row remains that of the group.
        QTest::newRow("grupo 1 subgrupo 10") << grupo << 1 << 10 << QStringList{S("1|BEBIDAS")}
                                             << QStringList{S("1|AGUA MINERAL|10|12|0|1")} << QStringList{};
    }
    // Runs once for each row of pedido_data.
    void pedido() {
        QFETCH(int, agrupamento);
        QFETCH(int, codigo);
        QFETCH(int, subgrupo);
        QFETCH(QStringList, mestre);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, naoVendidos);
        TFiltroPedidoCompra f;
        f.agrupamento = TAgrupamentoPedido(agrupamento);
        f.de = kDe;
        f.ate = kHojeCompras;
        // Only the code that belongs to the grouping is set; the others stay empty, so each row
        // tests one filter by itself.
        if (f.agrupamento == TAgrupamentoPedido::Fornecedor)
            f.fornecedor = Codigo(codigo);
        else if (f.agrupamento == TAgrupamentoPedido::Marca)
            f.marca = Codigo(codigo);
        else {
            f.grupo = Codigo(codigo);
            f.subgrupo = Codigo(subgrupo);
        }
        const TDadosPedidoCompra d = LePedidoCompra(c(), f);
        QCOMPARE(LinhasVista(*d.mestre, {S("codigo"), S("nome")}), mestre);
        // The column order here is the one in which the expected texts of pedido_data are written.
        QCOMPARE(LinhasVista(d.linhas, {S("codigo"), S("nome"), S("qtd_vendida"), S("estoque"),
                                        S("qtd_compra"), S("codigo_mestre")}),
                 linhas);
        QCOMPARE(LinhasVista(d.naoVendidos, {S("codigo"), S("nome"), S("estoque")}), naoVendidos);
        // Reading must not leave a transaction open on the shared connection, where the next slot
        // would run inside it.
        QVERIFY(!c().inTransaction());
    }

    // Both ends of the period count; a period of one day takes only that day's sales.
    void periodo() {
        // The grouping is left at its default, which works as the supplier one.
        TFiltroPedidoCompra f;
        f.fornecedor = 1;
        f.de = f.ate = kHojeCompras;
        const TDadosPedidoCompra d = LePedidoCompra(c(), f);
        // AGUA MINERAL sold 4 on that day against a stock of 12, so nothing is to be bought.
        QCOMPARE(LinhasVista(d.linhas, {S("codigo"), S("qtd_vendida"), S("qtd_compra")}),
                 QStringList{S("1|4|0")});
        // sold before today: not in today's not-sold list unless it sold some other day
        QCOMPARE(LinhasVista(d.naoVendidos, {S("codigo")}), (QStringList{S("2"), S("6")}));
    }

    // Here a line starts with its supplier's code, followed by the product, the quantity and the
    // total cost, not the unit cost.
    void compras_data() {
        QTest::addColumn<int>("fornecedor");
        QTest::addColumn<QStringList>("mestre");
        QTest::addColumn<QStringList>("linhas");
        // The inactive product's item is left out; the pending entry counts; the entry before the
        // period does not.
        QTest::newRow("todos") << 0 << QStringList{S("1|DISTRIBUIDORA NORTE"), S("2|ATACADO SUL")}
                               << QStringList{S("1|1|AGUA MINERAL|24|36"), S("1|2|BISCOITO|10|20"),
                                              S("2|5|ESPONJA|12|6")};
        QTest::newRow("fornecedor 2")
            << 2 << QStringList{S("2|ATACADO SUL")} << QStringList{S("2|5|ESPONJA|12|6")};
        QTest::newRow("sem entradas") << 3 << QStringList{} << QStringList{};
    }
    void compras() {
        QFETCH(int, fornecedor);
        QFETCH(QStringList, mestre);
        QFETCH(QStringList, linhas);
        // A code of 0 becomes no supplier, which brings the purchases from all of them.
        const TDadosPedidoCompra d = LeCompraProdutos(c(), Codigo(fornecedor), kDe, kHojeCompras);
        QCOMPARE(LinhasVista(*d.mestre, {S("codigo"), S("nome")}), mestre);
        QCOMPARE(LinhasVista(d.linhas, {S("codigo_mestre"), S("codigo_produto"), S("nome_produto"), S("qtd"),
                                        S("custo_total")}),
                 linhas);
    }

    // A string literal streamed into a row is stored as a QString, which matches the type of the
    // texto column. The two leading spaces are part of the result: they set the text apart from
    // the period it follows in the report's pObs line.
    void textos_data() {
        QTest::addColumn<int>("agrupamento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fornecedor") << int(TAgrupamentoPedido::Fornecedor) << "  Fornecedor : 1 - NORTE";
        QTest::newRow("marca") << int(TAgrupamentoPedido::Marca) << "  Marca : 1 - NORTE";
        QTest::newRow("grupo") << int(TAgrupamentoPedido::Grupo) << "  Grupo : BEBIDAS - SubGrupo : SUCOS";
    }
    void textos() {
        QFETCH(int, agrupamento);
        QFETCH(QString, texto);
        // All the texts are passed each time and the grouping picks among them: code and name for
        // a supplier or a brand, the two names without a code for a group.
        QCOMPARE(
            TextoAgrupamento(TAgrupamentoPedido(agrupamento), S("1"), S("NORTE"), S("BEBIDAS"), S("SUCOS")),
            texto);
    }

    // The supplier layout: the master row, its lines, the sum of the unit costs and the not-sold
    // products under it; a supplier without such products still shows the section's title.
    void relatorioFornecedor() {
        // Reads the data, sets the parameters, binds the two and dumps the page as text. The
        // parameters fill the heading; the rows come from the data.
        TFiltroPedidoCompra f;
        f.de = kDe;
        f.ate = kHojeCompras;
        f.fornecedor = 1;
        TDadosPedidoCompra d = LePedidoCompra(c(), f);
        report::Report r = RelatorioPedidoCompra(TAgrupamentoPedido::Fornecedor);
        r.setParam(S("pCabecalho"), S("Relatório De Compra de Produtos"));
        r.setParam(S("pEmpresa"), S("LOJA DO BAIRRO"));
        r.setParam(S("pObs"),
                   S("Período De 01/03/2026 Até 10/03/2026  Fornecedor : 1 - DISTRIBUIDORA NORTE"));
        LigaDados(r, d);
        const QStringList l = r.dump().lines();
        // A product line prints stock before sales, the reverse of the data test: 12, then 10,
        // then 0 to buy. The 3,50 adds the unit costs 1,50 and 2,00 without regard to quantity.
        // Each line is only looked for, not its position, and a miss prints the whole dump.
        for (const char* esperada :
             {"LOJA DO BAIRRO", "Relatório De Compra de Produtos",
              "Período De 01/03/2026 Até 10/03/2026  Fornecedor : 1 - DISTRIBUIDORA NORTE",
              "Impresso Em: 10/03/2026 Às: 09:30", "Codigo Forn. 1 Nome Forn. DISTRIBUIDORA NORTE",
              "Código Produto Nome Produto Est. Atual Qtd Venda Sugestão Pedido Custo",
              "1 AGUA MINERAL 12 10 0 1,50", "2 BISCOITO -3 10 13 2,00", "3,50", "Produtos não Vendidos",
              "6 FARINHA 7", "1/1"})
            QVERIFY2(l.contains(S(esperada)), qPrintable(S(esperada) + S("\n---\n") + l.join(u'\n')));

        // With the supplier cleared the data is read and bound again to the same report, which now
        // prints a section for each supplier.
        f.fornecedor.reset();
        d = LePedidoCompra(c(), f);
        LigaDados(r, d);
        const QStringList todos = r.dump().lines();
        // No not-sold list is read without a code, yet the title comes out once under each of the
        // two suppliers.
        QCOMPARE(todos.count(S("Produtos não Vendidos")), 2);
        // DETERGENTE is among the lines read but has no supplier, so there is no master row to
        // print it under.
        QVERIFY(!todos.contains(S("4 DETERGENTE 1 4 3 1,20")));
        QVERIFY2(todos.contains(S("5 ESPONJA 0 2,5 2,5 0,50")), qPrintable(todos.join(u'\n')));
    }

    // The brand layout: no cost; `pNaoVendidos` as the not-sold title. The group layout: no
    // not-sold section.
    void relatorioMarcaGrupo() {
        // The grouping is given twice, in the filter for the data and to RelatorioPedidoCompra for
        // the layout; the two must agree.
        TFiltroPedidoCompra f;
        f.agrupamento = TAgrupamentoPedido::Marca;
        f.de = kDe;
        f.ate = kHojeCompras;
        f.marca = 1;
        TDadosPedidoCompra d = LePedidoCompra(c(), f);
        report::Report r = RelatorioPedidoCompra(TAgrupamentoPedido::Marca);
        // Written in capitals on purpose to be kept: the title still reaches the page, so
        // parameter names match without regard to case.
        r.setParam(S("PNAOVENDIDOS"), S("Produtos não Vendidos no Período"));
        LigaDados(r, d);
        QStringList l = r.dump().lines();
        for (const char* esperada : {"Codigo Marca 1 Marca COCA", "1 AGUA MINERAL 12 10 0",
                                     "Produtos não Vendidos no Período", "6 FARINHA 7"})
            QVERIFY2(l.contains(S(esperada)), qPrintable(S(esperada) + S("\n---\n") + l.join(u'\n')));
        // The lines are joined so that the word is searched for in the whole page and not as a
        // complete line.
        QVERIFY(!l.join(u'\n').contains(S("Custo")));

        // The brand is cleared before the group is set, so the filter holds only the code of its
        // own grouping. The group has its own layout, hence a second report.
        f.agrupamento = TAgrupamentoPedido::Grupo;
        f.marca.reset();
        f.grupo = 2;
        d = LePedidoCompra(c(), f);
        report::Report g = RelatorioPedidoCompra(TAgrupamentoPedido::Grupo);
        LigaDados(g, d);
        l = g.dump().lines();
        QVERIFY2(l.contains(S("Codigo Grupo 2 Nome Grupo LIMPEZA")), qPrintable(l.join(u'\n')));
        // The line ends at the quantity to buy, without the 1,20 of cost that the supplier layout
        // would add.
        QVERIFY(l.contains(S("4 DETERGENTE 1 4 3")));
        QVERIFY(!l.join(u'\n').contains(S("Vendidos")));
    }

    void relatorioCompras() {
        // No supplier is given, so both master rows and a total for each are expected.
        TDadosPedidoCompra d = LeCompraProdutos(c(), std::nullopt, kDe, kHojeCompras);
        report::Report r = RelatorioCompraProdutos();
        LigaDados(r, d);
        const QStringList l = r.dump().lines();
        // The total restarts with each supplier: 36,00 and 20,00 make 56,00 for the first, and the
        // second has only its 6,00.
        for (const char* esperada :
             {"Cód. Forn. 1 Nome Fornecedor DISTRIBUIDORA NORTE",
              "Emissão: Cód. Prod. Nome Produto UN Qtd Custo Total Ultima Entrada Ultima Saida",
              "02/03/2026 1 AGUA MINERAL UN 24 36,00 10/03/2026", "Total:............ 56,00",
              "Cód. Forn. 2 Nome Fornecedor ATACADO SUL", "Total:............ 6,00"})
            QVERIFY2(l.contains(S(esperada)), qPrintable(S(esperada) + S("\n---\n") + l.join(u'\n')));
    }
};

// Unlike the guiless main, this one starts a GUI application when Qt's GUI module is linked in,
// which Qt's font classes need. The moc include below serves the Q_OBJECT class declared in this
// source file.
QTEST_MAIN(TstPedidoCompra)
#include "tst_pedidocompra.moc"
