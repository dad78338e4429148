// The product movement statement and the fiscal inventory book without their windows: the
// totals and values read against a database of the test's own, their dot-matrix listings as
// golden files, and their page reports.

#include "parties/ListagemMatricial.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "stock/ExtratoProdutos.h"
#include "stock/RegistroInventario.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// Fills products, entries and sales once in initTestCase() and only reads them afterwards, so the
// test functions share the rows and their expected totals. Printed output goes through one printer
// whose paper init() replaces before each function; the bytes are compared whole with a golden
// file and then split into pages to check single lines. Page reports are checked through their
// text dump instead. The movements are dated back from this fixed day, which is also the clock's.
const QDate kHoje(2026, 3, 10);

// Joins the four totals in their own scale, so a comparison also checks the decimals: a sum over
// rows reads "10.000", and one over no rows just "0".
QString Totais(const TTotaisExtrato& t) {
    return QStringList{t.entradasQtd.toString(), t.entradasValor.toString(), t.vendasQtd.toString(),
                       t.vendasValor.toString()}
        .join(u'|');
}

} // namespace

class TstExtratoInventario : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Made anew for each test function, so that the bytes read belong to one listing only.
    std::unique_ptr<PaperFile> paper;
    print::TextPrinter printer;
    db::Connection& c() { return tdb->conn(); }

    // Inserts an entry header with a single item. The header's generated number is read back first
    // because the item needs it; lancado is "S" for a posted entry and "N" for one that is not.
    void entrada(qint64 produto, const QDate& emissao, const char* lancado, const char* qtd,
                 const char* total) {
        const qint64 n = InsereLinha(c(), S("entrad1"), {{S("emissao"), emissao}, {S("lancado"), S(lancado)}},
                                     S("numero"));
        InsereLinha(c(), S("entrad2"),
                    {{S("numero"), n},
                     {S("codigo_produto"), produto},
                     {S("qtd"), V(qtd)},
                     {S("custo_total"), V(total)}});
    }
    // The counterpart of entrada() for sales, with the item's amount in valor_total rather than
    // custo_total.
    void venda(qint64 produto, const QDate& emissao, const char* lancado, const char* qtd,
               const char* total) {
        const qint64 n = InsereLinha(c(), S("vendas1"), {{S("emissao"), emissao}, {S("lancado"), S(lancado)}},
                                     S("numero"));
        InsereLinha(c(), S("vendas2"),
                    {{S("numero"), n},
                     {S("codigo_produto"), produto},
                     {S("qtd"), V(qtd)},
                     {S("valor_total"), V(total)}});
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Fixed to the second, so that a date or time taken from the clock cannot make a listing
        // differ from its golden file.
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        // Items go before their headers and products last, so no row is deleted while another
        // still refers to it.
        for (const char* t : {"entrad2", "entrad1", "vendas2", "vendas1", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
        // The current cost of 30 is far from the average of the entries, 12, so using the wrong
        // one shows at once.
        InsereProduto(c(), 1, S("CAMISETA"), {{S("estoque"), V("5")}, {S("custo"), V("30")}});
        InsereProduto(c(), 2, S("SEM MOVIMENTO"), {{S("estoque"), V("1")}, {S("custo"), V("4.5")}});
        InsereProduto(c(), 3, S("ESTOQUE ZERO"), {{S("estoque"), V("0")}, {S("custo"), V("2")}});
        InsereProduto(c(), 4, S("NEGATIVO"), {{S("estoque"), V("-1")}, {S("custo"), V("2")}});
        InsereProduto(c(), 5, S("CUSTO ZERO"), {{S("estoque"), V("3")}, {S("custo"), V("0")}});
        InsereProduto(c(), 6, S("ENTRADAS ANULADAS"), {{S("estoque"), V("2")}, {S("custo"), V("7")}});
        entrada(1, kHoje.addDays(-5), "S", "10", "100");
        entrada(1, kHoje, "N", "10", "140"); // not posted: not in the statement, in the average
        // Outside the periods tested and with quantity 0, so it adds nothing to the average's sums
        // either.
        entrada(1, kHoje.addDays(-20), "S", "0", "0");
        venda(1, kHoje.addDays(-5), "S", "1.5", "45");
        venda(1, kHoje, "S", "0.25", "7.5");
        venda(1, kHoje, "N", "3", "90");
        // Products 3 and 5 have good entries; what keeps them out of the inventory is their stock
        // or cost of 0, not a lack of movement.
        entrada(3, kHoje, "S", "4", "20");
        entrada(5, kHoje, "S", "4", "20");
        entrada(6, kHoje, "S", "3", "21");
        // Cancels the line above: the quantities add up to 0, which cannot divide, so product 6
        // falls back to its cost of 7.
        entrada(6, kHoje, "S", "-3", "-21");
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        paper = std::make_unique<PaperFile>(S("Matricial"));
        // The same name as the paper file's, which ties the printer to it.
        printer.setPrinterName(S("Matricial"));
        parties::ConfigurarImpressoraListagem(printer);
    }

    void extrato_data() {
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QString>("totais");
        // Both end days count: the sales of the first and last day add up to 1.5 + 0.25 = 1.75 and
        // 45 + 7.5 = 52.50. The unposted entry and sale of the last day are left out.
        QTest::newRow("ambas as pontas")
            << qint64(1) << kHoje.addDays(-5) << kHoje << "10.000|100.00|1.7500|52.50";
        QTest::newRow("so o primeiro dia")
            << qint64(1) << kHoje.addDays(-5) << kHoje.addDays(-5) << "10.000|100.00|1.5000|45.00";
        // A period whose end comes before its start is not an error; it gives zeros, like a
        // product without movement.
        QTest::newRow("invertido") << qint64(1) << kHoje << kHoje.addDays(-5) << "0|0|0|0";
        QTest::newRow("sem movimento") << qint64(2) << kHoje.addDays(-30) << kHoje << "0|0|0|0";
    }
    void extrato() {
        QFETCH(qint64, produto);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QString, totais);
        QCOMPARE(Totais(LeExtratoProduto(c(), produto, de, ate)), totais);
    }

    // The listing of a statement with a fraction sold: both amounts with two decimals.
    void listagemDoExtrato() {
        ImprimirExtratoProdutos(printer, S("LOJA DO BAIRRO"), S("Extrato De Produtos"),
                                S("Período De: 05/03/2026   Até: 10/03/2026"), S("CAMISETA"),
                                LeExtratoProduto(c(), 1, kHoje.addDays(-5), kHoje));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("extrato_produtos.prn"));
        // Pages and lines count from 0, so p[0][2] is the third line of the first page.
        const QList<QStringList> p = paginasListagem(b);
        // The text was passed with accents and is expected without them on the dot-matrix paper.
        QCOMPARE(p[0][2], parties::LinhaMoldura(S("Periodo De: 05/03/2026   Ate: 10/03/2026")));
        QCOMPARE(p[0][6], S("Produto: CAMISETA"));
        QCOMPARE(p[0][8], S("          Entradas                       Saidas            "));
        QCOMPARE(p[0][11], S("         10,00         100,00           1,75          52,50"));
    }

    // A product with nothing: four zeros printed in the page report.
    void relatorioDoExtrato() {
        report::Report r = RelatorioExtratoProdutos();
        r.setParam(S("pNomeProduto"), S("SEM MOVIMENTO"));
        // The report reads its band from the table bound under this name, so the name must match
        // the one in its layout.
        r.bind(S("tabela"), ResultadoExtrato(c(), 2, kHoje, kHoje));
        const QStringList l = r.dump().lines();
        QVERIFY2(l.contains(S("Produto SEM MOVIMENTO")), qPrintable(l.join(u'\n')));
        QVERIFY(l.contains(S("0,00 0,00 0,00 0,00")));
    }

    // The values: stock 0, negative stock and cost 0 left out; the average over every entry item
    // whatever the entry's state and the current cost; no entry or entries adding up to 0: the cost.
    void valores() {
        QStringList l;
        for (const TLinhaInventario& i : LeRegistroInventario(c(), false))
            l << S("%1|%2|%3|%4")
                     .arg(i.codigo)
                     .arg(i.estoque.toString(), i.custoMedio.toString(), i.custoTotal.toString());
        // Product 1: (100 + 140 + 0) / (10 + 10 + 0) = 12, times 5 = 60. Product 2 has no entry:
        // 4.50 × 1. Product 6: 7 × 2 = 14. The order is by code; by name, 6 would come before 2.
        QCOMPARE(l, (QStringList{S("1|5.000|12.00|60.00"), S("2|1.000|4.50|4.50"), S("6|2.000|7.00|14.00")}));
        QCOMPARE(LeRegistroInventario(c(), true).first().codigo, 1);
        // the total from the unrounded average: 3 × 10/3 = 10,00, not 3 × 3,33
        const TLinhaInventario t = ValorInventario(9, S("X"), S("UN"), D("3"), D("1"), D("3"), D("10"));
        QCOMPARE(t.custoMedio.toString(), S("3.33"));
        QCOMPARE(t.custoTotal.toString(), S("10.00"));
    }

    // 60 lines: "A Transportar" closes page 1 on line 58 with the running total, page 2 starts with
    // its head, and the book ends with the grand total.
    void livroEmDuasPaginas() {
        QList<TLinhaInventario> linhas;
        // Without entry sums each line takes its cost: 2 × 1.5 = 3,00. Equal lines make a running
        // total easy to check as 3 times the number of products printed.
        for (int i = 1; i <= 60; ++i)
            linhas << ValorInventario(i, S("PRODUTO %1").arg(i), S("UN"), D("2"), D("1.5"), std::nullopt,
                                      std::nullopt);
        ImprimirRegistroInventario(printer, S("LOJA DO BAIRRO"), S("Registro de Inventário"), linhas);
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("registro_inventario.prn"));
        const QList<QStringList> p = paginasListagem(b);
        // Page 1 holds 7 lines of head, 50 products and this line: 50 × 3 = 150,00.
        QCOMPARE(p[0][57], S("A Transportar") + QString(84, u' ') + S("150,00"));
        QCOMPARE(p[0].size(), 59); // 58 lines, then the eject
        QVERIFY(p[1][7].startsWith(S("51 ")));
        QCOMPARE(p[1][17], S("A Transportar") + QString(84, u' ') + S("180,00"));
        QCOMPARE(p[1][18], QString());
    }

    // An empty list still prints its closing line with 0,00, but no title or column head. The two
    // more blanks than on the full page keep the shorter amount aligned on the right.
    void livroVazio() {
        ImprimirRegistroInventario(printer, S("LOJA DO BAIRRO"), S("Registro de Inventário"), {});
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("registro_inventario_vazio.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0],
                 (QStringList{S("A Transportar") + QString(86, u' ') + S("0,00"), QString(), QString()}));
    }

    void relatorioDoLivro() {
        report::Report r = RelatorioRegistroInventario(LeRegistroInventario(c(), false));
        r.setParam(S("pEmpresa"), S("LOJA DO BAIRRO"));
        r.setParam(S("pCabecalho"), S("Registro de Inventário"));
        const QStringList l = r.dump().lines();
        QVERIFY2(l.contains(S("1 CAMISETA UN 5,00 12,00 60,00")), qPrintable(l.join(u'\n')));
        // The sum of the three lines that valores() expects: 60,00 + 4,50 + 14,00.
        QVERIFY(l.contains(S("A Transportar 78,50")));
    }
};

QTEST_MAIN(TstExtratoInventario)
#include "tst_extratoinventario.moc"
