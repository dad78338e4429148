// The seven product listings without their windows: what each reads from a store's sales,
// entries, NF-e, lots and tax profiles, the counts and the typed quantity, the price list's
// dot-matrix listing as a golden file, and what the page reports print.

#include "parties/ListagemMatricial.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"
#include "tests/support/ComprasProdutosTeste.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// First day of the period used by the dated listings; its other end is kHojeCompras, which the
// supplier report prints as 10/03/2026. Given as both ends it makes a one-day period, which must
// find no entries.
const QDate kDe(2026, 3, 1);

// The lines a page report prints over `linhas`, with its parameters.
QStringList Impresso(report::Report r, db::Result linhas,
                     const QList<QPair<const char*, QString>>& params = {}) {
    for (const auto& [nome, valor] : params)
        r.setParam(S(nome), valor);
    // The rows are moved into the report, so a caller that passes its result with std::move has to
    // make its own checks on the rows first. The report itself is taken by value, so parameters
    // set here do not carry over to another call.
    r.bind(kViewTabelaProdutos, std::move(linhas));
    return r.dump().lines();
}

// QStringList::contains compares whole elements, so the text must equal a complete printed line,
// not just a part of it. On failure the message shows the expected line and then everything
// printed. Being a macro, it lets QVERIFY2 return from the test itself and not from a helper.
#define CONTEM(linhas, texto)                                                                                \
    QVERIFY2((linhas).contains(S(texto)), qPrintable(S(texto) + S("\n---\n") + (linhas).join(u'\n')))

} // namespace

// Every slot reads the one database built before the first test, and nothing restores it between
// tests. A test added here that writes to it would change the rows the others expect.
class TstListagensProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Usable only once initTestCase has filled tdb; before that the pointer is null.
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    void initTestCase() { tdb = BancoComprasProdutos(); }
    void cleanupTestCase() { Clock::release(); }

    // Every product, active or not; a product without prices at 0.
    void listaPrecos() {
        QList<TLinhaPreco> l = LeListaPrecos(c(), false);
        // The eight include the inactive product 3 and product 8, which has no prices, so neither
        // condition may drop a row.
        QCOMPARE(l.size(), 8);
        QCOMPARE(l.last().nome, S("SEM PRECO"));
        // Decimal's own text for zero is a bare 0; the two decimals, as in 0,00, appear only once
        // the report formats the value.
        QCOMPARE(l.last().vista.toString(), S("0"));
        QCOMPARE(l.last().prazo.toString(), S("0"));
        l = LeListaPrecos(c(), true);
        QCOMPARE(l.first().nome, S("AGUA MINERAL"));
        QCOMPARE(l[2].nome, S("CAFE INATIVO"));
        const QStringList p = RelatorioListaPrecos(l).dump().lines();
        CONTEM(p, "Código Produto UN Preço Vista Preço Prazo");
        CONTEM(p, "1 AGUA MINERAL UN 2,50 2,50");
        CONTEM(p, "8 SEM PRECO UN 0,00 0,00");
    }

    // 26 products fill page 1 (each line with its dash line) and page 2 opens with the head; the
    // listing ends with an empty line and no signature.
    void listagemPrecos() {
        // The paper and the printer have to carry the same name, because the bytes compared below
        // are read back from this paper. It is set up before anything is printed.
        PaperFile paper(S("Matricial"));
        print::TextPrinter printer;
        printer.setPrinterName(S("Matricial"));
        parties::ConfigurarImpressoraListagem(printer);
        QList<TLinhaPreco> linhas;
        // Thirty rows are enough to pass the 26 of page 1 and leave rows 27 to 30 for page 2. Each
        // name is too long for its column, and row 3 alone has a zero second price, to show how
        // zero is printed.
        for (int i = 1; i <= 30; ++i)
            linhas << TLinhaPreco{i, S("PRODUTO DE NOME BEM COMPRIDO QUE PASSA DA COLUNA %1").arg(i), S("UN"),
                                  D("1234.5") * Decimal::fromInt(i), i == 3 ? Decimal() : D("0.99")};
        ImprimirListaPrecos(printer, S("LOJA DO BAIRRO"), S("Relatório De Lista De Preço Produtos"), linhas);
        const QByteArray b = paper.bytes();
        // The golden file fixes every byte, printer control codes included; the checks after it
        // name single lines, so a failure there tells which part of the layout moved.
        TULVAR_COMPARE_GOLDEN(b, S("lista_precos.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p.size(), 3); // the eject after the last page
        QCOMPARE(p[2].join(QString()), QString());
        // The title goes in with accents and comes out without them: Relatório becomes Relatorio
        // and Preço becomes Preco.
        QCOMPARE(p[0][1], parties::LinhaMoldura(S("LOJA DO BAIRRO - Relatorio De Lista De Preco Produtos")));
        QCOMPARE(
            p[0][5],
            S("Codigo        Produto                                       UN Preco Vista    Preco Prazo"));
        // The name is cut at 46 characters, the width of its column, so it ends in COLU and the
        // unit UN follows with no space between, giving COLUUN. The number at the end of the name
        // is lost in the cut.
        QCOMPARE(p[0][7], S("1             PRODUTO DE NOME BEM COMPRIDO QUE PASSA DA COLUUN       1.234,50   "
                            "        0,99"));
        // The dash line under a product is the same as the one under the column titles.
        QCOMPARE(p[0][8], p[0][6]);
        // Each product takes two lines, itself and its dashes, starting at index 7, so the third
        // is at 7 + 2 * 2 = 11. Its price is 1234.5 * 3 = 3703.5.
        QCOMPARE(p[0][11], S("3             PRODUTO DE NOME BEM COMPRIDO QUE PASSA DA COLUUN       3.703,50  "
                             "         0,00"));
        QVERIFY(p[1][0].startsWith(S("=====")));
        // The head is as tall on page 2 as on page 1, so the first product is again at index 7,
        // and it is number 27.
        QVERIFY(p[1][7].startsWith(S("27 ")));
        QCOMPARE(p[1].last(), QString());
        QVERIFY(!b.contains("Tulvar - Sistema"));
    }

    // The items of the entries brought up to date in the period, inactive products too.
    void produtosFornecedor() {
        db::Result r = LeProdutosFornecedor(c(), 1, kDe, kHojeCompras);
        // The rows are compared here, before the same result is moved into the report below.
        QCOMPARE(LinhasVista(r, {S("codigo_produto"), S("qtd"), S("custo_un")}),
                 (QStringList{S("1|24|1.5"), S("3|5|2"), S("2|10|2")}));
        QCOMPARE(LeProdutosFornecedor(c(), 2, kDe, kHojeCompras).rows(), 1);
        QCOMPARE(LeProdutosFornecedor(c(), 1, kDe, kDe).rows(), 0);
        const QStringList p = Impresso(RelatorioProdutosFornecedor(), std::move(r),
                                       {{"PCABECALHO", S("Relatório De Produtos Por Fornecedor")},
                                        {"pObs", ObsPeriodo(kDe, kHojeCompras)}});
        CONTEM(p, "Relatório De Produtos Por Fornecedor");
        CONTEM(p, "Período De 01/03/2026 Até 10/03/2026");
        CONTEM(p, "Codigo 1 Nome DISTRIBUIDORA NORTE");
        CONTEM(p, "Codigo Produto Nome Produto UN Quantidade Custo");
        CONTEM(p, "3 CAFE INATIVO UN 5 2,00");
        // The subtotal adds the unit costs without multiplying by quantity: 1.50 + 2.00 + 2.00 =
        // 5.50.
        CONTEM(p, "Sub Total: 5,50");
    }

    // Outgoing NF-e not cancelled, summed per product; the second store's document of the same
    // number is its own, not the first store's twice.
    void saidaNota() {
        db::Result r = LeSaidaProdutosNota(c(), kDe, kHojeCompras);
        QCOMPARE(LinhasVista(r, {S("codigo_produto"), S("nome_produto"), S("qtd")}),
                 (QStringList{S("1|AGUA MINERAL|5"), S("5|ESPONJA|1.5"), S("8|SEM PRECO|1")}));
        const QStringList p = Impresso(RelatorioSaidaProdutosNota(), std::move(r));
        CONTEM(p, "Código Produto Nome Produto UN Quantidade Total");
        CONTEM(p, "1 AGUA MINERAL UN 5,000");
        // The quantities in this report stay under a thousand, so the mask is tried directly on a
        // larger number to show the dot between thousands and the three decimals.
        QCOMPARE(report::Format::number(S("#,###0.000")).apply(D("1234.5")), S("1.234,500"));
    }

    void tributacao_data() {
        QTest::addColumn<int>("produto");
        QTest::addColumn<bool>("sat");
        QTest::addColumn<bool>("ativos");
        QTest::addColumn<QStringList>("linhas");
        // Products 4 to 8 have no CFOP under this profile and must still be listed, with the field
        // empty.
        const QStringList todos = {S("1|5102"), S("2|5102"), S("3|5102"), S("4|"),
                                   S("5|"),     S("6|"),     S("7|"),     S("8|")};
        QTest::newRow("todos") << 0 << false << false << todos;
        QStringList ativos = todos;
        // Index 2 is product 3, the inactive one.
        ativos.removeAt(2);
        QTest::newRow("ativos") << 0 << false << true << ativos;
        // One product chosen is listed whatever its state.
        QTest::newRow("um inativo") << 3 << false << true << QStringList{S("3|5102")};
        // The same product 1 gives 5102 under the NF-e profile, so this row shows that the profile
        // chosen decides which CFOP is read.
        QTest::newRow("sat") << 1 << true << false << QStringList{S("1|5405")};
    }
    void tributacao() {
        QFETCH(int, produto);
        QFETCH(bool, sat);
        QFETCH(bool, ativos);
        QFETCH(QStringList, linhas);
        // A product of 0 in the data table stands for no choice and becomes nullopt, which lists
        // them all.
        const db::Result r =
            LeTributacaoProdutos(c(), produto ? std::optional<qint64>(produto) : std::nullopt,
                                 sat ? TPerfilFiscal::Sat : TPerfilFiscal::NFe, ativos);
        QCOMPARE(LinhasVista(r, {S("codigo"), S("cfop")}), linhas);
    }

    void relatorioTributacao() {
        const QStringList p =
            Impresso(RelatorioTributacaoProdutos(), LeTributacaoProdutos(c(), 1, TPerfilFiscal::NFe, false),
                     {{"Pcabecalho", S("RELATÓRIO DE TRIBUTAÇÃO DOS PRODUTOS")},
                      {"Pendereco", S("RUA A,10, CENTRO - CEP:  CIDADE/SC")}});
        // The address keeps its two spaces after CEP:, where the postcode is blank. The loop ends
        // the test at the first line not found.
        for (const char* t : {"RELATÓRIO DE TRIBUTAÇÃO DOS PRODUTOS", "RUA A,10, CENTRO - CEP:  CIDADE/SC",
                              "Código Produto: 1 Nome Produto: AGUA MINERAL", "CFOP: 5102 NCM: 22011000",
                              "CEST: 0300100 ICMS: 18,00", "DESCRIÇÃO ICMS: TRIBUTADA INTEGRALMENTE",
                              "PIS: 1,65 DESCRIÇÃO PIS: ALIQUOTA BASICA",
                              "COFINS: 7,60 DESCRIÇÃO COFINS: ALIQUOTA BASICA", "REDUÇÃO ICMS: 33,33",
                              "ALIQUOTA DE SUBUSTITUIÇÃO: 12,00", "REDUÇÃO DE SUBSTITUIÇÃO DO ICMS: 40,00"})
            CONTEM(p, t);
    }

    // Every lot, the empty and the expired one too; a product restricts the lots.
    void lotes() {
        db::Result r = LeProdutosLote(c(), std::nullopt);
        // L1 is both empty and past its date, 01/01/2026, and is still expected.
        QCOMPARE(LinhasVista(r, {S("codigo_produto"), S("lote"), S("qtd")}),
                 (QStringList{S("1|L1|0"), S("1|L2|12"), S("5|E1|3")}));
        QCOMPARE(LeProdutosLote(c(), 5).rows(), 1);
        const QStringList p = Impresso(RelatorioProdutosLote(), std::move(r));
        CONTEM(p, "Código/Nome 1 / AGUA MINERAL");
        CONTEM(p, "Lote Validade QTD");
        CONTEM(p, "L1 01/01/2026 0");
        CONTEM(p, "Código/Nome 5 / ESPONJA");
    }

    void negativos_data() {
        QTest::addColumn<QString>("digitado"); // empty: "Produtos Negativos"
        QTest::addColumn<QStringList>("codigos");
        // With a limit of zero only stock below zero counts; an empty stock is taken as 0 and so
        // stays out.
        QTest::newRow("negativos") << "" << QStringList{S("2")};
        // 5: below 5, the product with 4,5 in, the one with exactly 5 out; an empty stock is 0.
        QTest::newRow("5") << "5" << QStringList{S("2"), S("3"), S("4"), S("5"), S("8")};
        // Halves round to the even neighbour: 4.5 becomes 4, which leaves out product 3 with its
        // stock of 4.5, while 5.5 below becomes 6 and brings in product 7, whose stock is exactly
        // 5.
        QTest::newRow("4,5 vira 4") << "4.5" << QStringList{S("2"), S("4"), S("5"), S("8")};
        QTest::newRow("4,6 vira 5") << "4.6" << QStringList{S("2"), S("3"), S("4"), S("5"), S("8")};
        QTest::newRow("5,5 vira 6") << "5.5" << QStringList{S("2"), S("3"), S("4"), S("5"), S("7"), S("8")};
    }
    void negativos() {
        QFETCH(QString, digitado);
        QFETCH(QStringList, codigos);
        // An empty text skips LimiteDigitado and uses zero, the limit of the plain negative stock
        // listing.
        const Decimal limite = digitado.isEmpty() ? Decimal() : LimiteDigitado(Decimal::fromString(digitado));
        QCOMPARE(LinhasVista(LeProdutosNegativos(c(), limite), {S("codigo")}), codigos);
    }

    void contagens_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("negativos");
        QTest::addColumn<QString>("naoVendidos");
        // The same count has two formats: one pads to two digits with no decimals, the other has
        // two decimals and no padding. Both put a dot between thousands, as the 1234 row shows.
        QTest::newRow("0") << 0 << "00"
                           << "0,00";
        QTest::newRow("5") << 5 << "05"
                           << "5,00";
        QTest::newRow("12") << 12 << "12"
                            << "12,00";
        QTest::newRow("1234") << 1234 << "1.234"
                              << "1.234,00";
    }
    void contagens() {
        QFETCH(int, n);
        QFETCH(QString, negativos);
        QFETCH(QString, naoVendidos);
        QCOMPARE(ContagemNegativos(n), negativos);
        QCOMPARE(ContagemNaoVendidos(n), naoVendidos);
    }

    void relatorioNegativos() {
        // The total printed is the Ptotal parameter, not a count made by the report, so the caller
        // must pass a number that matches the rows.
        const QStringList p = Impresso(RelatorioProdutosNegativos(false), LeProdutosNegativos(c(), Decimal()),
                                       {{"Ptotal", ContagemNegativos(1)}});
        CONTEM(p, "Código Nome Marca UN Est. Min. Est. Atual Custo");
        // The minimum stock is empty for this product, so -3, its current stock, comes straight
        // after the unit.
        CONTEM(p, "2 BISCOITO COCA UN -3 2,00");
        CONTEM(p, "Total de Produtos Negativos: 01");
        // Nothing below: the empty report with its count.
        const QStringList vazio =
            Impresso(RelatorioProdutosNegativos(false), LeProdutosNegativos(c(), D("-100")),
                     {{"Ptotal", ContagemNegativos(0)}});
        CONTEM(vazio, "Total de Produtos Negativos: 00");
    }

    // Received in the period after the last sale: the product sold after its receipt is out, the
    // one never sold is out.
    void naoVendidos() {
        db::Result r = LeProdutosNaoVendidos(c(), kDe, kHojeCompras);
        // Both products were received on 02/03/2026, a day after their last sale on 01/03/2026.
        QCOMPARE(LinhasVista(r, {S("codigo"), S("emissao"), S("ultima_saida")}),
                 (QStringList{S("3|02/03/2026|01/03/2026"), S("2|02/03/2026|01/03/2026")}));
        const QStringList p =
            Impresso(RelatorioProdutosNegativos(true), std::move(r), {{"Ptotal", ContagemNaoVendidos(2)}});
        CONTEM(p, "Código Nome Marca UN Emissão/Entrada Ultima Saída Estoque");
        CONTEM(p, "3 CAFE INATIVO COCA UN 02/03/2026 01/03/2026 4,5");
        CONTEM(p, "Total de Produtos Não Vendidos: 2,00");
    }

    void notaGrupo_data() {
        QTest::addColumn<QString>("grupo"); // empty: every group
        QTest::addColumn<QStringList>("linhas");
        // Incoming and cancelled NF-e count; by group name, then document and item.
        QTest::newRow("todos") << "" << QStringList{S("BEBIDAS|1|3|5"),     S("BEBIDAS|1|4.5|7.5"),
                                                    S("BEBIDAS|1|1.5|2.5"), S("LIMPEZA|5|0.75|3"),
                                                    S("LIMPEZA|4|20|20"),   S("SEM GRUPO|8|1|4")};
        QTest::newRow("limpeza") << "LIMPEZA" << QStringList{S("LIMPEZA|5|0.75|3"), S("LIMPEZA|4|20|20")};
        // Products without a group are listed under this name, and it works as a filter like the
        // name of a real group.
        QTest::newRow("sem grupo") << "SEM GRUPO" << QStringList{S("SEM GRUPO|8|1|4")};
        // A name is a value, never SQL.
        QTest::newRow("aspas") << "X' or '1'='1" << QStringList{};
    }
    void notaGrupo() {
        QFETCH(QString, grupo);
        QFETCH(QStringList, linhas);
        // An empty group in the data table becomes nullopt, meaning no filter; other texts are
        // passed on as the name to match.
        const db::Result r = LeProdutosNotaGrupo(
            c(), grupo.isEmpty() ? std::nullopt : std::optional<QString>(grupo), kDe, kHojeCompras);
        QCOMPARE(LinhasVista(r, {S("grupo"), S("codigo_produto"), S("custo_total"), S("valor_total")}),
                 linhas);
    }

    void relatorioNotaGrupo() {
        const QStringList p =
            Impresso(RelatorioProdutosNotaGrupo(), LeProdutosNotaGrupo(c(), std::nullopt, kDe, kHojeCompras));
        // The stock cost of a product counts once for each of its lines: product 1 has three lines
        // at 12,00, hence 36,00. The other BEBIDAS totals are 3 + 4.5 + 1.5 = 9 and 5 + 7.5 + 2.5
        // = 15. The grand total adds the groups, 36 + 1 + 0 = 37 for stock cost. SEM GRUPO has no
        // code, which leaves two spaces after Grupo.
        for (const char* t :
             {"Grupo 1 BEBIDAS", "Produto Subgrupo Custo Estoque Custo Total Valor Total",
              "AGUA MINERAL 10 - REFRIGERANTES 1,50 12,00 3,00 5,00", "TOTAL DO GRUPO: 36,00 9,00 15,00",
              "Grupo 2 LIMPEZA", "TOTAL DO GRUPO: 1,00 20,75 23,00", "Grupo  SEM GRUPO",
              "TOTAL DO GRUPO: 0,00 1,00 4,00", "TOTAL GERAL ....: 37,00 30,75 42,00"})
            CONTEM(p, t);
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TstListagensProdutos)
#include "tst_listagensprodutos.moc"
