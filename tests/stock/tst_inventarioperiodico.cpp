// The stock snapshot and the stock history without their windows, against a database of the
// test's own: saving a day twice, the rounding of the stored values, the failures that must leave
// the day's earlier snapshot as it was, two stations saving at once, the workbook read back, and
// the history's filters and coupon.

#include "platform/core/Failure.h"
#include "platform/sheet/Reader.h"
#include "stock/HistoricoEstoque.h"
#include "stock/InventarioPeriodico.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// A fixed day keeps the expected dates and rows independent of the clock of the machine that runs
// the tests.
const QDate kHoje(2026, 3, 10);

// The snapshot of a day, one "code|name|un|qtd|custo|preco|total" per row, in code order.
QStringList Inventario(db::Connection& c, const QDate& d = kHoje) {
    // The parameter map binds :d as a QDate, and the explicit order makes the returned list
    // comparable as a whole. The name is a second sort key in case a day ever held two rows with
    // one code.
    return LinhasConsulta(c,
                          S("select codigo_produto, nome, un, qtd, custo, preco_vista, total from "
                            "inventario_periodico where data = :d order by codigo_produto, nome"),
                          {{S("d"), d}});
}

// Fills produtos in one statement with codes 1 to n, which the batch tests rely on to know where a
// given code falls. Stocks run from 0 to 6 (g % 7), so product 8 has stock 1 and each multiple of
// 7 has none; cost and price are the same for all rows.
void Produtos(db::Connection& c, int n) {
    c.exec(
        S("insert into produtos (codigo, nome, un, estoque, custo, preco_vista) select g, 'PRODUTO ' || g, "
          "'UN', g % 7, 1.5, 3 from generate_series(1, :n) g"),
        {{S("n"), n}});
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so a row
// starts with empty product, snapshot and history tables and cannot depend on what an earlier row
// saved.
class TstInventarioPeriodico : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // The connection belongs to tdb and can be used only between init and cleanup.
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    // A new TestDatabase is made for each run, then the tables these tests count and compare in
    // full are emptied, since several queries below have no filter.
    void init() {
        tdb = std::make_unique<TestDatabase>();
        // The two tables that carry a codigo_produto are emptied before produtos, an order that
        // also holds where a foreign key ties them to it.
        for (const char* t : {"inventario_periodico", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
    }
    // Releases the database before the next init. A second connection taken from it, as in
    // duasEstacoes, is a local of the test and has gone by then.
    void cleanup() { tdb.reset(); }

    // The second save of a day replaces the first: the products created since are added, the
    // others take their new values; a product without stock is saved with 0 and 0.
    void salvaDuasVezes() {
        // The expected total of the first save is 10 × 2.5 = 25.00.
        InsereProduto(c(), 1, S("CAMISETA"),
                      {{S("estoque"), V("10")}, {S("custo"), V("2.5")}, {S("preco_vista"), V("5")}});
        // No stock is given here, so the row must come out with quantity 0.00 and total 0.00
        // instead of being skipped.
        InsereProduto(c(), 2, S("BONE"), {{S("custo"), V("3")}, {S("preco_vista"), V("8")}});
        QVERIFY(!InventarioExiste(c(), kHoje));
        QList<std::pair<int, int>> avancos;
        // The callback receives the rows done and the total. The local list is captured by
        // reference, which is enough because the calls are checked after SalvaInventario returns.
        SalvaInventario(c(), kHoje, [&](int f, int t) { avancos << std::pair{f, t}; });
        // Only the last call is fixed: it must report the work as complete, 2 of 2. How many calls
        // come before it is left open.
        QCOMPARE(avancos.last(), std::pair(2, 2));
        QCOMPARE(Inventario(c()),
                 (QStringList{S("1|CAMISETA|UN|10.00|2.50|5.00|25.00"), S("2|BONE|UN|0.00|3.00|8.00|0.00")}));
        QVERIFY(InventarioExiste(c(), kHoje));
        // The check is by exact day, so a snapshot of today must not make tomorrow look saved.
        QVERIFY(!InventarioExiste(c(), kHoje.addDays(1)));

        // Changes the live product after its snapshot. The cost stays 2.5, so the second save must
        // give 4 × 2.5 = 10.00 under the new name.
        c().exec(S("update produtos set estoque = 4, nome = 'CAMISETA P' where codigo = 1"));
        InsereProduto(c(), 3, S("MEIA"), {{S("estoque"), V("2")}, {S("custo"), V("1")}});
        SalvaInventario(c(), kHoje);
        // A save for another day must leave today's rows alone; the comparison below reads today's
        // rows after both saves.
        SalvaInventario(c(), kHoje.addDays(-5));
        QCOMPARE(Inventario(c()),
                 (QStringList{S("1|CAMISETA P|UN|4.00|2.50|5.00|10.00"), S("2|BONE|UN|0.00|3.00|8.00|0.00"),
                              S("3|MEIA|UN|2.00|1.00|0.00|2.00")}));
        // Today appears once although it was saved twice, and it comes before the day five days
        // earlier.
        QCOMPARE(DatasInventario(c()), (QList<QDate>{kHoje, kHoje.addDays(-5)}));
    }

    // Every stored value rounds an exact half to the even neighbour, where PostgreSQL's own
    // rounding would take it away from zero; the total is rounded to 4 decimals first.
    void arredondamento_data() {
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("custo");
        QTest::addColumn<QString>("esperado"); // qtd|custo|total
        // The total comes from the unrounded factors: 1.125 × 0.125 = 0.140625, then 0.1406, then
        // 0.14. Multiplying the stored 1.12 and 0.12 would give 0.1344 and so 0.13.
        QTest::newRow("meio para baixo") << "1.125"
                                         << "0.125"
                                         << "1.12|0.12|0.14";
        // An odd last digit goes up (1.135 to 1.14) and an even one stays (2.345 to 2.34). The
        // total is 2.661575, then 2.6616, then 2.66; the rounded factors would give 2.6676 and so
        // 2.67.
        QTest::newRow("meio para cima") << "1.135"
                                        << "2.345"
                                        << "1.14|2.34|2.66";
        // The sign does not change the rule: -1.125 goes to the even -1.12, and so does the total.
        QTest::newRow("negativo") << "-1.125"
                                  << "1"
                                  << "-1.12|1.00|-1.12";
        QTest::newRow("total meio exato") << "1"
                                          << "0.125"
                                          << "1.00|0.12|0.12";
        // 0,01495 makes 0,0150 and then 0,02; rounded once to 2 decimals it would be 0,01
        QTest::newRow("total em 4 casas primeiro") << "0.065"
                                                   << "0.23"
                                                   << "0.06|0.23|0.02";
        // A plain case without a tie in the stored cost: 0.837 becomes 0.84, and 1.5 × 0.837 =
        // 1.2555 is above the middle and becomes 1.26.
        QTest::newRow("fracao sem meio") << "1.5"
                                         << "0.837"
                                         << "1.50|0.84|1.26";
    }
    void arredondamento() {
        QFETCH(QString, estoque);
        QFETCH(QString, custo);
        QFETCH(QString, esperado);
        InsereProduto(c(), 1, S("X"), {{S("estoque"), V(estoque)}, {S("custo"), V(custo)}});
        SalvaInventario(c(), kHoje);
        // No date filter is needed, because init emptied the table and this save wrote its only
        // row.
        QCOMPARE(LinhasConsulta(c(), S("select qtd, custo, total from inventario_periodico")),
                 QStringList{esperado});
    }

    // A product whose values do not fit the columns stops the save before anything is written,
    // naming it; a value that rounds to the largest the column holds still fits.
    void foraDasColunas_data() {
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("custo");
        QTest::addColumn<bool>("cabe");
        // 99999999.994 rounds down to 99999999.99. The cost of 0 keeps the total at 0, so the
        // quantity alone decides this row and the next.
        QTest::newRow("estoque no limite") << "99999999.994"
                                           << "0" << true;
        // The tie goes to the even neighbour, here 100000000.00, so the check has to look at the
        // rounded value: the typed one is still below 100000000.
        QTest::newRow("estoque arredonda para fora") << "99999999.995"
                                                     << "0" << false;
        QTest::newRow("estoque grande") << "100000000"
                                        << "1" << false;
        // Quantity and cost each fit, but their product is 1000000000000, one digit too many for
        // the total.
        QTest::newRow("total grande") << "1000000"
                                      << "1000000" << false;
        // The total is 999999999000, which still fits, although the cost itself is stored rounded
        // up to 1000000.00.
        QTest::newRow("total no limite") << "1000000"
                                         << "999999.999" << true;
    }
    void foraDasColunas() {
        QFETCH(QString, estoque);
        QFETCH(QString, custo);
        QFETCH(bool, cabe);
        InsereProduto(c(), 1, S("CAMISETA"), {{S("estoque"), V("1")}, {S("custo"), V("2")}});
        SalvaInventario(c(), kHoje);
        // The state to compare with after the refused save; without this first snapshot an emptied
        // day could not be told from an untouched one.
        const QStringList antes = Inventario(c());
        InsereProduto(c(), 7, S("GRANDE"), {{S("estoque"), V(estoque)}, {S("custo"), V(custo)}});
        // ProdutoForaInventario can be asked before any save and returns nothing when every
        // product fits.
        QCOMPARE(ProdutoForaInventario(c()).has_value(), !cabe);
        if (cabe) {
            SalvaInventario(c(), kHoje);
            QCOMPARE(Inventario(c()).size(), 2);
            return;
        }
        QCOMPARE(*ProdutoForaInventario(c()), S("7 - GRANDE"));
        try {
            SalvaInventario(c(), kHoje);
            // Reached only if the save did not throw; QFAIL marks the failure and leaves the
            // function. A Failure goes to the handler below, while another exception type is not
            // caught here.
            QFAIL("saved");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(S("7 - GRANDE")), qPrintable(f.message()));
        }
        QCOMPARE(Inventario(c()), antes);
        // The refusal must not leave a transaction open, since the connection goes on being used
        // by its owner.
        QVERIFY(!c().inTransaction());
    }

    // A row refused in the middle of the second batch rolls the whole save back: the day's
    // earlier snapshot stays as it was.
    void recusaNoMeio() {
        // The batch holds 2000 rows, as the 6000 rows of duasEstacoes show for three of them, so
        // this makes 4100 products and code 3000 falls in the middle of the second batch.
        Produtos(c(), kLoteInventario * 2 + 100);
        SalvaInventario(c(), kHoje);
        const QStringList antes = Inventario(c());
        // The stocks were 0 to 6, so 99 differs in each row and a batch left behind by a failed
        // save would show in the comparison.
        c().exec(S("update produtos set estoque = 99"));
        // The trigger is created after the first save, so that one succeeds. From here an insert
        // of product 3000 raises an exception, which fails its statement and surfaces as
        // db::Error.
        c().execBatch(S("create function recusa_inventario() returns trigger language plpgsql as $$ begin "
                        "if new.codigo_produto = 3000 then raise exception 'linha recusada'; end if; "
                        "return new; end $$; create trigger recusa_inventario before insert on "
                        "inventario_periodico for each row execute function recusa_inventario();"));
        int avancos = 0;
        QVERIFY_THROWS_EXCEPTION(db::Error, SalvaInventario(c(), kHoje, [&](int, int) { ++avancos; }));
        QVERIFY(avancos >= 2); // the first batch went in before the refusal
        QCOMPARE(Inventario(c()), antes);
    }

    // Two stations saving the same day at once leave one row per product.
    void duasEstacoes() {
        Produtos(c(), kLoteInventario * 3);
        // Each station needs its own connection, because a transaction belongs to one. It is
        // opened here, before the thread starts, so that the thread does nothing but save.
        auto outra = tdb->connect();
        std::exception_ptr falhaOutra;
        std::thread t([&] {
            try {
                SalvaInventario(*outra, kHoje);
            } catch (...) {
                // An exception that left the thread function would end the whole process, so it is
                // kept and checked after the join.
                falhaOutra = std::current_exception();
            }
        });
        SalvaInventario(c(), kHoje);
        // The join comes before falhaOutra is read: until then the other thread may still write
        // it, and its save may still be running.
        t.join();
        QVERIFY(!falhaOutra);
        // Equal counts mean no product was stored twice, and 6000 means none was lost, whichever
        // station finished last.
        QCOMPARE(LinhasConsulta(c(),
                                S("select count(*), count(distinct codigo_produto) from "
                                  "inventario_periodico where data = :d"),
                                {{S("d"), kHoje}}),
                 QStringList{S("6000|6000")});
    }

    // The workbook: the sheet, the headings with their widths and styles, the rows in code order
    // with code, cost, quantity and total as numbers and the NCM (current at writing, leading
    // zeros kept), name and unit as texts.
    void planilha() {
        // Code 20 goes in before code 3, so the order of the sheet cannot come from the order of
        // insertion.
        InsereProduto(c(), 20, S("CAMISETA"),
                      {{S("estoque"), V("3")}, {S("custo"), V("12.5")}, {S("ncm"), S("61091000")}});
        InsereProduto(c(), 3, S("ARROZ"),
                      {{S("estoque"), V("1.5")}, {S("custo"), V("4")}, {S("ncm"), S("1")}});
        SalvaInventario(c(), kHoje);
        // Changed between the save and the writing: the sheet must show this NCM and not the one
        // the product had when the snapshot was taken.
        c().exec(S("update produtos set ncm = '01012100' where codigo = 3"));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(S("Inventario.xlsx"));
        // The callback is given the running count of rows written, so two products give 1 and then
        // 2.
        QList<int> feitas;
        GravaPlanilhaInventario(LeInventario(c(), kHoje), arquivo, [&](int n) { feitas << n; });
        QCOMPARE(feitas, (QList<int>{1, 2}));
        QCOMPARE(sheet::sheetNames(arquivo), QStringList{S("Inventário de Produtos")});
        const sheet::ReadSheet s = sheet::readSheet(arquivo);
        const QStringList titulos = {S("CÓDIGO"),
                                     S("NCM"),
                                     S("DESCRICAO"),
                                     S("UN"),
                                     S("CUSTO"),
                                     S("QUANTIDADE EM ESTOQUE"),
                                     S("VALOR TOTAL EM ESTOQUE")};
        // Widths are compared with a tolerance below one unit, as the value read back need not be
        // exactly the one asked for.
        const QList<double> larguras = {22, 16, 45, 5, 10, 16, 16};
        // Rows and columns of the sheet count from 1, hence k + 1; row 1 holds the headings and
        // the data starts in row 2.
        for (int k = 0; k < titulos.size(); ++k) {
            const sheet::ReadCell* t = s.find(1, k + 1);
            QVERIFY(t);
            QCOMPARE(t->text, titulos[k]);
            QVERIFY(t->style.bold);
            QCOMPARE(t->style.align, sheet::HAlign::Center);
            QCOMPARE(t->style.border, sheet::Border::Thin);
            QVERIFY(std::abs(s.widths.value(k + 1) - larguras[k]) < 1);
        }
        QCOMPARE(s.find(2, 1)->number, std::optional(Decimal::fromInt(3)));
        QCOMPARE(s.text(2, 2), S("01012100"));
        // Without a numeric value the cell is really text, which is what preserves the leading
        // zero of 01012100.
        QVERIFY(!s.find(2, 2)->number);
        QCOMPARE(s.text(2, 3), S("ARROZ"));
        QCOMPARE(s.text(2, 4), S("UN"));
        QCOMPARE(s.find(2, 5)->number, std::optional(Decimal::fromInt(4)));
        QCOMPARE(s.find(2, 5)->style.numberFormat, S("#,##0.00"));
        QCOMPARE(s.find(2, 6)->number, std::optional(Decimal::fromString(S("1.5"))));
        // The total is a number too: 1.5 × 4 = 6 here, and 3 × 12.5 = 37.5 in the next row.
        QCOMPARE(s.find(2, 7)->number, std::optional(Decimal::fromInt(6)));
        QCOMPARE(s.find(3, 1)->number, std::optional(Decimal::fromInt(20)));
        QCOMPARE(s.text(3, 2), S("61091000"));
        QCOMPARE(s.find(3, 7)->number, std::optional(Decimal::fromString(S("37.5"))));
        // Nothing follows the two products, not even a line of totals.
        QVERIFY(!s.find(4, 1));
    }

    // The history's filters: the period counts only with both dates, both ends included; the
    // product with or without one.
    void historico_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QStringList>("linhas"); // code|date
        // In the order the test inserts them, which is the order of lancamento that the query
        // below sorts by.
        const QStringList todas = {S("1|2026-03-01"), S("2|2026-03-05"), S("1|2026-03-10"),
                                   S("2|2026-03-12")};
        QTest::newRow("tudo") << ""
                              << ""
                              << "" << todas;
        QTest::newRow("so De sem codigo") << ""
                                          << "2026-03-05"
                                          << "" << todas;
        // With only the end date given the period is ignored, so the row of 2026-03-10 appears
        // although it is later than that date.
        QTest::newRow("codigo e uma data")
            << "1"
            << ""
            << "2026-03-05" << QStringList{S("1|2026-03-01"), S("1|2026-03-10")};
        QTest::newRow("periodo sem codigo")
            << ""
            << "2026-03-05"
            << "2026-03-10" << QStringList{S("2|2026-03-05"), S("1|2026-03-10")};
        QTest::newRow("codigo e periodo") << "2"
                                          << "2026-03-01"
                                          << "2026-03-10" << QStringList{S("2|2026-03-05")};
        // Reversed dates are not swapped: no day is both on or after the 10th and on or before the
        // 5th.
        QTest::newRow("periodo invertido") << ""
                                           << "2026-03-10"
                                           << "2026-03-05" << QStringList{};
    }
    void historico() {
        QFETCH(QString, codigo);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QStringList, linhas);
        InsereProduto(c(), 1, S("CAMISETA"));
        InsereProduto(c(), 2, S("BONE"));
        // The rows go in one by one, so lancamento grows in the order of the expected lists.
        for (const auto& [p, d] :
             {std::pair{1, "2026-03-01"}, {2, "2026-03-05"}, {1, "2026-03-10"}, {2, "2026-03-12"}})
            InsereLinha(c(), S("produtos_estoque"),
                        {{S("codigo_produto"), p},
                         {S("data"), QDate::fromString(S(d), Qt::ISODate)},
                         {S("qtd_antiga"), V("0")},
                         {S("qtd_nova"), V("1")}});
        // A field left unset means no filter on it, so an empty text in the data row must not be
        // converted to a code or a date.
        FiltroHistorico f;
        if (!codigo.isEmpty())
            f.codigo = codigo.toLongLong();
        if (!de.isEmpty())
            f.de = QDate::fromString(de, Qt::ISODate);
        if (!ate.isEmpty())
            f.ate = QDate::fromString(ate, Qt::ISODate);
        // SqlHistorico returns the text and its parameters together. The query is wrapped as a
        // subquery so that the test can pick two columns and set its own order; it must therefore
        // expose codigo_produto, data and lancamento.
        const ConsultaHistorico q = SqlHistorico(f);
        QCOMPARE(LinhasConsulta(
                     c(), S("select codigo_produto, data from (") + q.sql + S(") h order by lancamento"),
                     q.params),
                 linhas);
    }

    void cupom_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("numero"); // "" none
        // LeCupom has two levels: no result means the text is refused, while a result without a
        // number means the coupon is to be cleared.
        QTest::newRow("vazio limpa") << "  " << true << "";
        QTest::newRow("numero") << "1234" << true << "1234";
        QTest::newRow("negativo") << "-3" << true << "-3";
        QTest::newRow("maior inteiro") << "2147483647" << true << "2147483647";
        // One above 2147483647, the largest 32-bit integer, so it is refused instead of wrapping
        // round.
        QTest::newRow("acima da coluna") << "2147483648" << false << "";
        QTest::newRow("fracao") << "12,5" << false << "";
        QTest::newRow("letras") << "12a" << false << "";
    }
    void cupom() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QFETCH(QString, numero);
        const auto lido = LeCupom(texto);
        QCOMPARE(lido.has_value(), valido);
        // A refused text has nothing more to compare, so its empty numero column is not read as a
        // result.
        if (lido)
            QCOMPARE(lido->numero ? QString::number(*lido->numero) : QString(), numero);
    }

    // The coupon written changes that row's coupon only.
    void gravaCupom() {
        InsereProduto(c(), 1, S("CAMISETA"));
        // Both rows are made from the same values and differ only in lancamento, so an update that
        // matched on product or date would hit both.
        const QVariantMap linha = {{S("codigo_produto"), 1},
                                   {S("data"), kHoje},
                                   {S("qtd_antiga"), V("1")},
                                   {S("qtd_nova"), V("2")},
                                   {S("motivo"), S("Inclusao Entradas")},
                                   {S("cupom"), 5}};
        const qint64 a = InsereLinha(c(), S("produtos_estoque"), linha, S("lancamento"));
        const qint64 b = InsereLinha(c(), S("produtos_estoque"), linha, S("lancamento"));
        // The coupon is selected last and the other columns are listed too, so a change to any of
        // them would show.
        const QString todas =
            S("select lancamento, codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, "
              "motivo, nome_usuario, cupom from produtos_estoque order by lancamento");
        const QStringList antes = LinhasConsulta(c(), todas);
        GravaCupomHistorico(c(), a, 77);
        QStringList esperado = antes;
        // The replacement hits each "|5" in the row, so no other field may start with 5; the
        // product, date and quantities chosen above respect that.
        esperado[0].replace(S("|5"), S("|77"));
        QCOMPARE(LinhasConsulta(c(), todas), esperado);
        // An empty optional writes null, not 0, as the next query checks.
        GravaCupomHistorico(c(), a, std::nullopt);
        QCOMPARE(LinhasConsulta(c(), S("select cupom is null from produtos_estoque where lancamento = :a"),
                                {{S("a"), a}}),
                 QStringList{S("t")});
        // The twin row still has its coupon after both writes.
        QCOMPARE(
            LinhasConsulta(c(), S("select cupom from produtos_estoque where lancamento = :b"), {{S("b"), b}}),
            QStringList{S("5")});
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the generated moc source has to be included
// after it.
QTEST_MAIN(TstInventarioPeriodico)
#include "tst_inventarioperiodico.moc"
