// The stock reports without their window, against a database of the test's own: what each report
// reads with its filters, the eighteen page layouts over those rows (lines, parameters, master and
// detail lists, totals), the PDF text of one layout per report, and report 1 run by two stations
// at once while a third one sells.

#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "stock/ConsultasPosicaoEstoque.h"
#include "stock/RelatoriosPosicaoEstoque.h"
#include "tests/support/EstoqueRelatorioTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// Seeded rows, the pinned clock and the report periods all count from this day. The layout texts
// spell the resulting dates out ("08/03/2026", "10/03/2026"), so moving it means rewriting those
// texts too.
const QDate kHoje(2026, 3, 10);

// Joins the chosen columns of each row with "|", so that a whole result compares with one string
// list. A column without text leaves nothing after its bar, as "2|" for a product with no grade
// summary.
QStringList Linhas(const db::Result& r, const QStringList& colunas) {
    QStringList out;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList l;
        for (const QString& c : colunas)
            l << r.text(i, c);
        out << l.join(u'|');
    }
    return out;
}

// Every expected text is found in the page lines, each in the line of the one before or after it.
bool NaOrdem(const QStringList& linhas, const QStringList& esperadas, QString* falta) {
    // The position never moves back, which is what enforces the order. It also stays on a matched
    // line, so the next expected text may be found in that same line.
    qsizetype de = 0;
    for (const QString& e : esperadas) {
        // Lines that match nothing are skipped, so an expected list may leave rows out:
        // RvEstoqueGrupo3 goes from "2 LIMPEZA" straight to the grand total, past the SABAO EM PO
        // row.
        while (de < linhas.size() && !linhas[de].contains(e))
            ++de;
        // Running out of lines means the text is missing or stands before an earlier match. The
        // message carries that text and then the whole page, because the caller prints nothing
        // else.
        if (de == linhas.size()) {
            *falta = e + QStringLiteral("\n---\n") + linhas.join(u'\n');
            return false;
        }
    }
    return true;
}

// The options of a table row: "ativos", "nome" and "produto=1;grupo=1;…" for the codes.
TFiltroEstoque Filtro(const QString& texto) {
    TFiltroEstoque f;
    for (const QString& p : texto.split(u';', Qt::SkipEmptyParts)) {
        const QString k = p.section(u'=', 0, 0);
        // "produto=3" gives the key "produto" and the value 3. A word without "=" such as "ativos"
        // has an empty second section, which converts to 0 and is not used.
        const qint64 v = p.section(u'=', 1).toLongLong();
        if (k == u"ativos")
            f.apenasAtivos = true;
        else if (k == u"nome")
            f.ordem = TOrdemEstoque::Nome;
        else if (k == u"produto")
            f.produto = v;
        else if (k == u"fornecedor")
            f.fornecedor = v;
        else if (k == u"marca")
            f.marca = v;
        else if (k == u"grupo")
            f.grupo = v;
        else if (k == u"subgrupo")
            f.subgrupo = v;
    }
    return f;
}

} // namespace

// Qt Test runs the slots in the order declared and feeds each one from the slot of the same name
// ending in _data. They share a single database filled once in initTestCase, so a test that
// changes a row must put it back, as duasEstacoesAoMesmoTempo does with the stock of product 1.
class TstConsultasPosicaoEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Dereferences tdb, so it can be used only once initTestCase has created the database.
    db::Connection& c() { return tdb->conn(); }

    // A layout over the report's rows, with the parameters as the screen passes them.
    report::Report layout(const QString& nome, TDadosEstoque& d, const QString& mestre = kViewTabela2) {
        // The title parameters are fixed texts, not derived from the filter. The period line
        // therefore reads 01/03 to 10/03 even where the rows were read for a single day.
        report::Report r = LayoutEstoque(nome);
        r.setParam(S("Pempresa"), S("LOJA DO BAIRRO"));
        r.setParam(S("pCabecalho"), S("Relatório Posição Estoque"));
        r.setParam(S("PObs"), S("Período De 01/03/2026 Até 10/03/2026"));
        // Both tables are moved into the report, so the caller must not read them from d
        // afterwards. The master table goes under the view name the layout expects, which differs
        // between layouts.
        r.bind(mestre, std::move(d.tabela2));
        r.bind(kViewTabela, std::move(d.tabela));
        return r;
    }
    // Wraps a single result for the layouts that take no master or detail rows, so that they go
    // through the same layout() helper as the others.
    TDadosEstoque so(db::Result r) {
        TDadosEstoque d;
        d.tabela = std::move(r);
        // "where false" returns the column codigo with no rows, so the second view is still bound
        // to a real result, just an empty one.
        d.tabela2 = c().exec(S("select 1 as codigo where false"));
        return d;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Pins the time that the layouts print: 14:07:09 comes out as "Impresso Em: 10/03/2026 Às:
        // 14:07", without the seconds. With a running clock that line could not be compared.
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        InsereEstoqueRelatorio(c(), kHoje);
    }
    // Ends the pinning started in initTestCase. Qt Test calls this once after the last test, also
    // when some of them failed.
    void cleanupTestCase() { Clock::release(); }

    // Report 1's summary, by colour or by size: a blank, "|", the name, "-", the quantity at its
    // shortest; the products table keeps its columns.
    void resumoDaGrade_data() {
        QTest::addColumn<bool>("tamanho");
        QTest::addColumn<QString>("resumo");
        // The two pieces add up to the stock of product 1: 2 + 1,5 = 3,5. The same two grade lines
        // serve both rows, read once by colour and once by size.
        QTest::newRow("cor") << false << " |AZUL-2 |VERMELHO-1,5";
        QTest::newRow("tamanho") << true << " |P-2 |M-1,5";
    }
    void resumoDaGrade() {
        QFETCH(bool, tamanho);
        QFETCH(QString, resumo);
        // Lists the table's columns from the PostgreSQL catalogue; attnum > 0 leaves the system
        // columns out. A dropped column keeps its entry there with attisdropped set, so even a
        // column added and removed again during the read would show as a difference.
        const auto colunas = [&] {
            return LinhasConsulta(c(),
                                  S("select attnum, attname, attisdropped from pg_attribute where attrelid = "
                                    "'produtos'::regclass and attnum > 0 order by attnum"));
        };
        const QStringList antes = colunas();
        TFiltroEstoque f;
        // One flag sets both options in opposite ways, so each run asks for exactly one kind of
        // summary.
        f.tamanho = tamanho;
        f.cor = !tamanho;
        TDadosEstoque d = LePosicaoEstoque(c(), f);
        // Only product 1 has grade lines in the seeded rows. The other four must still be listed,
        // with an empty summary.
        QCOMPARE(Linhas(d.tabela, {S("codigo"), S("tmp_grade")}),
                 (QStringList{S("1|") + resumo, S("2|"), S("3|"), S("4|"), S("5|")}));
        QCOMPARE(colunas(), antes);
        // With a summary asked for, the layout is the one that prints it beside the product name.
        // Hiding the cost then switches to that layout's variant without cost columns.
        QCOMPARE(LayoutPosicao(f), S("RvProject2"));
        f.semCusto = true;
        QCOMPARE(LayoutPosicao(f), S("PosicaoEstoque2SemCusto"));
        // The piece brings its own leading blank and bar, so pieces can be appended one after
        // another without a separator. The quantity loses its trailing zeros: 2.0000 becomes 2.
        QCOMPARE(PedacoResumoGrade(S("AZUL"), Decimal::fromString(S("2.0000"))), S(" |AZUL-2"));
    }

    // The filters of report 1, all joined, and the order.
    void filtrosDaPosicao_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("todos") << "" << QStringList{"1", "2", "3", "4", "5"};
        // Product 3 is the inactive one; comSemEstoque relies on the same fact.
        QTest::newRow("ativos") << "ativos" << QStringList{"1", "2", "4", "5"};
        // Product 3 is outside group 1, which holds products 1 and 2. It is still returned, so a
        // product code sets the group filter aside.
        QTest::newRow("produto ganha do grupo") << "produto=3;grupo=1" << QStringList{"3"};
        // Group 1 alone would give products 1 and 2; subgroup 11 narrows that to 2.
        QTest::newRow("grupo e subgrupo") << "grupo=1;subgrupo=11" << QStringList{"2"};
        QTest::newRow("fornecedor") << "fornecedor=1" << QStringList{"1", "3"};
        // Alphabetical by name: CAMISETA, DETERGENTE NEUTRO, PRODUTO SEM GRUPO, REFRIGERANTE COLA
        // 2L, SABAO EM PO.
        QTest::newRow("por nome") << "nome" << QStringList{"1", "3", "5", "2", "4"};
    }
    void filtrosDaPosicao() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, codigos);
        const TFiltroEstoque f = Filtro(filtro);
        QCOMPARE(Linhas(LePosicaoEstoque(c(), f).tabela, {S("codigo")}), codigos);
    }

    // Entrada, saida and saldo of each log row; equal quantities move nothing, an empty old
    // quantity counts as 0.
    void movimentoDoLog() {
        // Reads product 1 over six days, both ends included. The balance goes 0 to 5 (entry 5), 5
        // to 3,5 (exit 1,5), then 3,5 to 3,5, which is neither an entry nor an exit.
        const db::Result r = LeHistoricoEstoque(c(), 1, kHoje.addDays(-5), kHoje);
        QCOMPARE(Linhas(r, {S("entrada"), S("saida"), S("saldo"), S("cupom")}),
                 (QStringList{S("5.00|0|5.00|7"), S("0|1.50|3.50|"), S("0|0|3.50|")}));
        // The same day as start and end still returns that day's row, so a one-day period is not
        // empty.
        QCOMPARE(Linhas(LeHistoricoEstoque(c(), 1, kHoje, kHoje), {S("motivo")}), QStringList{S("Igual")});
        // This reader takes no product and returns the day's rows of several. The row of product 2
        // has no justification and is listed all the same.
        const db::Result j = LeHistoricoJustificativa(c(), kHoje, kHoje);
        QCOMPARE(Linhas(j, {S("codigo_produto"), S("entrada"), S("saida"), S("saldo"), S("justificativa")}),
                 (QStringList{S("1|0|0|3.50|CONTAGEM"), S("2|2.00|0|2.00|")}));
    }

    // Report 2: "Sem Estoque" lists an empty stock as 0 and ignores the active box; "Com Estoque"
    // applies it; "QTD" orders by stock.
    void comSemEstoque() {
        TFiltroEstoque f;
        f.semEstoque = true;
        // Set on purpose together with semEstoque: product 3 is inactive, so finding it in the
        // first list shows that the box was ignored there.
        f.apenasAtivos = true;
        f.ordem = TOrdemEstoque::Qtd;
        // A negative stock counts as having none and sorts first. "0" for product 2 is the
        // replacement for an empty stock, while "0.000" for product 5 is a stored zero; the
        // differing decimals tell them apart.
        QCOMPARE(Linhas(LeComSemEstoque(c(), f), {S("codigo"), S("estoque")}),
                 (QStringList{S("3|-0.500"), S("2|0"), S("5|0.000")}));
        QCOMPARE(LayoutComSemEstoque(f), S("RvComSemEstoque2"));
        // apenasAtivos and the order by quantity stay set from above, so the second half runs with
        // the active box in force.
        f.semEstoque = false;
        // Ascending stock puts product 4 (2,5) before product 1 (3,5). The total cost is stock
        // times unit cost: 2,5 × 8 = 20 and 3,5 × 10 = 35.
        QCOMPARE(Linhas(LeComSemEstoque(c(), f), {S("codigo"), S("custo_total")}),
                 (QStringList{S("4|20.000000"), S("1|35.000000")}));
        QCOMPARE(LayoutComSemEstoque(f), S("RvComSemEstoque1"));
    }

    // Report 3: the posted movements of the period by date and name, an empty quantity as 0.
    void movimentoExtra() {
        const db::Result r = LeMovimentoExtra(c(), kHoje.addDays(-1), kHoje);
        // Product 2 moved the day before, so it precedes the two rows of today, which then sort by
        // name. "0" without decimals stands for the empty quantity, against the stored "3.000".
        QCOMPARE(Linhas(r, {S("codigo_produto"), S("qtd"), S("tipo")}),
                 (QStringList{S("2|1234.500|ENTRADA"), S("1|3.000|SAIDA"), S("3|0|SAIDA")}));
        // A period without movements gives an empty result and no error.
        QVERIFY(LeMovimentoExtra(c(), kHoje.addDays(1), kHoje.addDays(2)).isEmpty());
    }

    // Report 4: one filter, the first that applies, and the layout that follows it.
    void pontoPedido_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("mestre");
        QTest::addColumn<QString>("layout");
        // Product 4 is the one left out. Among those listed, the layouts show 3,5 against an order
        // point of 5 for product 1, 0 against 10 for product 2 and -0,5 against 0 for product 3.
        QTest::newRow("nenhum") << "" << QStringList{"1", "2", "3", "5"} << QStringList{} << "RvPontoPedido";
        // Product 1 belongs to supplier 1, so applying both filters would return nothing. The
        // product wins, and the layout stays the plain one without a master row.
        QTest::newRow("produto e fornecedor")
            << "produto=1;fornecedor=2" << QStringList{"1"} << QStringList{} << "RvPontoPedido";
        // A supplier filter also fills the second table with that supplier's code and name, the
        // heading its layout prints above the products.
        QTest::newRow("fornecedor") << "fornecedor=1" << QStringList{"1", "3"}
                                    << QStringList{"1|DISTRIBUIDORA NORTE"} << "RvPontoPedidoFornecedor";
        QTest::newRow("marca") << "marca=2" << QStringList{"3"} << QStringList{"2|YPE"}
                               << "RvPontoPedidoMarca";
        // The group layout takes its heading from report parameters, so no master row is expected
        // for it.
        QTest::newRow("grupo sem subgrupo")
            << "grupo=1" << QStringList{"1", "2"} << QStringList{} << "RvPontoPedidoGrupo";
        QTest::newRow("grupo e subgrupo")
            << "grupo=1;subgrupo=11" << QStringList{"2"} << QStringList{} << "RvPontoPedidoGrupo";
    }
    void pontoPedido() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, mestre);
        QFETCH(QString, layout);
        const TFiltroEstoque f = Filtro(filtro);
        const TDadosEstoque d = LePontoPedido(c(), f);
        QCOMPARE(Linhas(d.tabela, {S("codigo")}), codigos);
        QCOMPARE(Linhas(d.tabela2, {S("codigo"), S("nome")}), mestre);
        QCOMPARE(LayoutPontoPedido(f), layout);
    }

    // Report 5: "TODOS?" over the products with a group and the groups they use; otherwise by the
    // names shown, a subgroup alone narrowing nothing; the stock condition always.
    void estoqueGrupo_data() {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QStringList>("codigos");
        QTest::addColumn<QStringList>("grupos");
        // Product 5 has no group, so it is missing here and from the next row, although it has no
        // stock either. It turns up below, where only a subgroup name is given.
        QTest::newRow("todos com estoque")
            << "todos" << QStringList{"1", "4"} << QStringList{"1|BEBIDAS", "2|LIMPEZA"};
        QTest::newRow("todos sem estoque")
            << "todos;sem" << QStringList{"2", "3"} << QStringList{"1|BEBIDAS", "2|LIMPEZA"};
        QTest::newRow("grupo") << "grupo=BEBIDAS" << QStringList{"1"} << QStringList{};
        QTest::newRow("grupo e subgrupo sem estoque")
            << "grupo=LIMPEZA;subgrupo=DETERGENTES;sem" << QStringList{"3"} << QStringList{};
        // Products 1 and 4 are exactly the ones with stock, in two different groups, so the
        // subgroup name on its own has filtered nothing.
        QTest::newRow("so subgrupo") << "subgrupo=SUCOS" << QStringList{"1", "4"} << QStringList{};
        QTest::newRow("so subgrupo sem estoque")
            << "subgrupo=SUCOS;sem" << QStringList{"2", "3", "5"} << QStringList{};
    }
    void estoqueGrupo() {
        QFETCH(QString, filtro);
        QFETCH(QStringList, codigos);
        QFETCH(QStringList, grupos);
        TFiltroEstoque f;
        // Filtro() is not used here because the values are names: converted to a number, "BEBIDAS"
        // would become 0.
        for (const QString& p : filtro.split(u';', Qt::SkipEmptyParts)) {
            const QString k = p.section(u'=', 0, 0), v = p.section(u'=', 1);
            if (k == u"todos")
                f.todosGrupos = true;
            else if (k == u"sem")
                f.semEstoque = true;
            else if (k == u"grupo")
                f.nomeGrupo = v;
            else if (k == u"subgrupo") {
                // The code is 11 whatever the name says. In the row with DETERGENTES that code
                // belongs to the subgroup of product 2, yet product 3 is expected, so the name is
                // what the report filters by.
                f.subgrupo = 11;
                f.nomeSubgrupo = v;
            }
        }
        const TDadosEstoque d = LeEstoqueGrupo(c(), f);
        QCOMPARE(Linhas(d.tabela, {S("codigo")}), codigos);
        // Only the grouped report has a master list of groups to compare; in the other rows the
        // tables are checked by their product codes alone.
        if (f.todosGrupos)
            QCOMPARE(Linhas(d.tabela2, {S("codigo_grupo"), S("grupo")}), grupos);
    }

    // Reports 6 and 7: one or every supplier or brand.
    void listas() {
        TDadosEstoque d = LeListaFornecedor(c(), std::nullopt);
        // Products follow their supplier: 1 and 3 under supplier 1, then 2 under supplier 2.
        // Products 4 and 5 come last and have no supplier in the second table.
        QCOMPARE(Linhas(d.tabela, {S("codigo")}), (QStringList{S("1"), S("3"), S("2"), S("4"), S("5")}));
        QCOMPARE(Linhas(d.tabela2, {S("codigo")}), (QStringList{S("1"), S("2")}));
        // A given code narrows both tables, so the single heading keeps only its own products.
        d = LeListaFornecedor(c(), 2);
        QCOMPARE(Linhas(d.tabela, {S("codigo")}), QStringList{S("2")});
        QCOMPARE(Linhas(d.tabela2, {S("nome")}), QStringList{S("ATACADO SUL")});
        d = LeListaMarca(c(), std::nullopt);
        // Product 5, present in the supplier list, is not read for the brands.
        QCOMPARE(Linhas(d.tabela, {S("codigo")}), (QStringList{S("1"), S("2"), S("3"), S("4")}));
        QCOMPARE(Linhas(d.tabela2, {S("nome")}), (QStringList{S("COCA"), S("YPE")}));
        // No brand has code 7, so the heading table comes back empty.
        d = LeListaMarca(c(), 7);
        QVERIFY(d.tabela2.isEmpty());
    }

    // Each of the eighteen layouts over the fixture's rows: its title block, captions, rows,
    // detail or master lines and totals, in reading order.
    void layouts_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("linhas");
        const QString titulo = S("LOJA DO BAIRRO");
        // Follows from kHoje and the time pinned in initTestCase; changing either changes this
        // text.
        const QString impresso = S("Impresso Em: 10/03/2026 Às: 14:07");
        // The closing balance is that of the last row: 5 - 1,5 = 3,5, and the row of equal
        // quantities leaves it there. Each movement takes two printed lines, the second with the
        // user and the reason.
        QTest::newRow("RvHistoricoEstoque") << "RvHistoricoEstoque"
                                            << QStringList{titulo,
                                                           S("Relatório Posição Estoque"),
                                                           S("Período De 01/03/2026 Até 10/03/2026"),
                                                           impresso,
                                                           S("Código: 1 Produto: PRODUTO 1 UN: UN"),
                                                           S("Saldo Inicial: 5"),
                                                           S("Data Entrada Saida Saldo Cupom Usuário Motivo"),
                                                           S("08/03/2026 5 0 5 7"),
                                                           S("maria Caixa: 1 Inclusao Entradas"),
                                                           S("09/03/2026 0 1,5 3,5"),
                                                           S("maria Caixa: 1 Saida"),
                                                           S("10/03/2026 0 0 3,5"),
                                                           S("maria Caixa: 1 Igual"),
                                                           S("Saldo Total: 3,5"),
                                                           S("1/1")};
        // The totals cover all five products, including those not spelled out here. Stock: 3,5 + 0
        // - 0,5 + 2,5 + 0 = 5,5. Cost: 35 - 0,625 + 20 = 54,375, printed as 54,38. Sale: 70 - 1 +
        // 30 = 99.
        QTest::newRow("RvProject")
            << "RvProject"
            << QStringList{S("Código Produto UN Estoque Custo UN Custo Total Venda UN Venda Total"),
                           S("1 CAMISETA UN 3,50 10,00 35,00 20,00 70,00"),
                           S("Cor Tamanho QTD"),
                           S("AZUL P 2"),
                           S("VERMELHO M 1,5"),
                           S("2 REFRIGERANTE COLA 2L UN 0,00 4,00 0,00 7,50 0,00"),
                           S("Total Estoque 5,5 54,38 99,00")};
        QTest::newRow("PosicaoEstoqueSemCusto")
            << "PosicaoEstoqueSemCusto"
            << QStringList{S("Código Produto Cód.Fabricante Localização UN Estoque"),
                           S("1 CAMISETA F1 PRAT 1 UN 3,50"), S("AZUL P 2"), S("Total Estoque 5,5")};
        // The summary is printed right after the name; the blank that starts each piece is what
        // separates it from CAMISETA.
        QTest::newRow("RvProject2")
            << "RvProject2"
            << QStringList{S("Código Produto Cód.Fabricante Localização UN Estoque Custo UN Venda UN"),
                           S("1 CAMISETA |AZUL-2 |VERMELHO-1,5 F1 PRAT 1 UN 3,50 10,00 20,00"),
                           S("2 REFRIGERANTE COLA 2L F2 PRAT 2 UN 0,00 4,00 7,50"), S("Total Estoque 5,5")};
        QTest::newRow("PosicaoEstoque2SemCusto")
            << "PosicaoEstoque2SemCusto"
            << QStringList{S("Código Produto Cód.Fabricante Localização UN Estoque"),
                           S("1 CAMISETA |AZUL-2 |VERMELHO-1,5 F1 PRAT 1 UN 3,50"), S("Total Estoque 5,5")};
        // Two layouts print the same page from the same rows, so they share one expectation. The
        // total is 20 + 35 = 55, and the rows stand in order of stock, which layouts() must ask
        // for.
        const QStringList comEstoque = {
            S("Código Produto UN Custo UN Estoque Custo Total Preço À Vista Preço À Prazo"),
            S("4 SABAO EM PO UN 8,00 2,5 20,00 12,00 12,00"), S("1 CAMISETA UN 10,00 3,5 35,00 20,00 20,00"),
            S("Total Estoque 55,00")};
        QTest::newRow("RvComSemEstoque1") << "RvComSemEstoque1" << comEstoque;
        QTest::newRow("RvEstoqueGrupo") << "RvEstoqueGrupo" << comEstoque;
        QTest::newRow("RvComSemEstoque2")
            << "RvComSemEstoque2"
            << QStringList{S("Código Produto UN Estoque"), S("3 DETERGENTE NEUTRO UN -0,5"),
                           S("2 REFRIGERANTE COLA 2L UN 0"), S("5 PRODUTO SEM GRUPO UN 0")};
        // Quantities are printed with a dot for thousands, a comma and two decimals: 1234.500
        // becomes 1.234,50, and the empty quantity becomes 0,00.
        QTest::newRow("RvMovimentoExtra")
            << "RvMovimentoExtra"
            << QStringList{S("Lançamento Data Código Produto QTD Motivo"),
                           S("09/03/2026 2 PRODUTO 2 1.234,50 QUEBRA"),
                           S("10/03/2026 1 PRODUTO 1 3,00 QUEBRA"), S("10/03/2026 3 PRODUTO 3 0,00 QUEBRA")};
        // The caption and the CAMISETA row recur in the other order point layouts, which pick them
        // by index: ponto[0] is the caption, ponto[1] the product.
        const QStringList ponto = {S("Código Produto UN Estoque Ponto Pedido"), S("1 CAMISETA UN 3,5 5")};
        QTest::newRow("RvPontoPedido") << "RvPontoPedido" << ponto;
        QTest::newRow("RvPontoPedidoFornecedor")
            << "RvPontoPedidoFornecedor"
            << QStringList{S("Código Fornecedor"), S("1 DISTRIBUIDORA NORTE"), ponto[0], ponto[1],
                           S("3 DETERGENTE NEUTRO UN -0,5 0")};
        QTest::newRow("RvPontoPedidoMarca")
            << "RvPontoPedidoMarca"
            << QStringList{S("Código Marca"), S("2 YPE"), ponto[0], S("3 DETERGENTE NEUTRO UN -0,5 0")};
        // The two heading lines come from the parameters Grupo and SubGrupo that layouts() sets,
        // not from the rows read.
        QTest::newRow("RvPontoPedidoGrupo") << "RvPontoPedidoGrupo"
                                            << QStringList{S("Grupo: BEBIDAS"), S("SubGrup: TODOS"), ponto[0],
                                                           ponto[1], S("2 REFRIGERANTE COLA 2L UN 0 10")};
        // Each group closes with its own stock and cost, and the last line adds the groups: 3,50 +
        // 2,50 = 6,00 and 35,00 + 20,00 = 55,00.
        QTest::newRow("RvEstoqueGrupo2")
            << "RvEstoqueGrupo2"
            << QStringList{S("Grupo Produto Subgrupo Custo Estoque Custo Total Preço Vista Preço Prazo"),
                           S("1 BEBIDAS"),
                           S("1 CAMISETA 10 - REFRIGERANTES 10,00 3,50 35,00 20,00 20,00"),
                           S("3,50 35,00"),
                           S("2 LIMPEZA"),
                           S("4 SABAO EM PO 20 - DETERGENTES 8,00 2,50 20,00 12,00 12,00"),
                           S("2,50 20,00"),
                           S("TOTAL GERAL ....: 6,00 55,00")};
        QTest::newRow("RvEstoqueGrupo3")
            << "RvEstoqueGrupo3"
            << QStringList{S("Grupo Produto Subgrupo Estoque Preço Vista Preço Prazo"),
                           S("1 BEBIDAS"),
                           S("1 CAMISETA 10 - REFRIGERANTES 3,50 20,00 20,00"),
                           S("3,50"),
                           S("2 LIMPEZA"),
                           S("TOTAL GERAL ....: 6,00")};
        // The totals add the printed columns, with unit prices not multiplied by stock: 3,5 - 0,5
        // = 3, 10,00 + 1,25 = 11,25 and 20,00 + 2,00 = 22,00. The empty stock of product 2 prints
        // as nothing in its row but totals 0.
        QTest::newRow("RvListaProdutosFornecedor")
            << "RvListaProdutosFornecedor"
            << QStringList{S("Lista de Produtos"),
                           impresso,
                           S("1 DISTRIBUIDORA NORTE"),
                           S("Código Produto Estoque Custo Preço Venda"),
                           S("1 CAMISETA 3,5 10,00 20,00"),
                           S("3 DETERGENTE NEUTRO -0,5 1,25 2,00"),
                           S("Total 3 11,25 22,00"),
                           S("2 ATACADO SUL"),
                           S("2 REFRIGERANTE COLA 2L 4,00 7,50"),
                           S("Total 0 4,00 7,50")};
        QTest::newRow("RvListaMarca") << "RvListaMarca"
                                      << QStringList{S("Lista de Produtos"),
                                                     S("1 COCA"),
                                                     S("1 CAMISETA 3,5 10,00 20,00"),
                                                     S("2 REFRIGERANTE COLA 2L 4,00 7,50"),
                                                     S("2 YPE"),
                                                     S("3 DETERGENTE NEUTRO -0,5 1,25 2,00"),
                                                     S("4 SABAO EM PO 2,5 8,00 12,00")};
        QTest::newRow("RvProdutoJustif")
            << "RvProdutoJustif"
            << QStringList{S("Histórico de Movimentação com Justificativa"),
                           titulo,
                           S("Período De 01/03/2026 Até 10/03/2026"),
                           S("Código Nome Data Entrada Saída Saldo Usuário Justificativa"),
                           S("1 PRODUTO 1 10/03/2026 0 0 3,5"),
                           S("maria Caixa: 1 CONTAGEM"),
                           S("2 PRODUTO 2 10/03/2026 2 0 2")};
    }
    void layouts() {
        QFETCH(QString, nome);
        QFETCH(QStringList, linhas);
        TFiltroEstoque f;
        TDadosEstoque d;
        QString mestre = kViewTabela2;
        // Each branch must read with the filter that its expected lines in layouts_data were
        // written for. The reads that return one bare result pass through so() to gain an empty
        // second table.
        if (nome == u"RvHistoricoEstoque") {
            d = so(LeHistoricoEstoque(c(), 1, kHoje.addDays(-5), kHoje));
        } else if (nome == u"RvProject" || nome == u"PosicaoEstoqueSemCusto") {
            // Here the second table is kept, because these two layouts print the colour and size
            // lines below the product.
            d = LePosicaoEstoque(c(), f);
        } else if (nome == u"RvProject2" || nome == u"PosicaoEstoque2SemCusto") {
            // Asking for colours fills tmp_grade in the main rows. The layout prints that text, so
            // so() drops the detail table.
            f.cor = true;
            d = so(LePosicaoEstoque(c(), f).tabela);
        } else if (nome == u"RvComSemEstoque1" || nome == u"RvEstoqueGrupo") {
            // The order matters to the check: NaOrdem needs SABAO EM PO (2,5) before CAMISETA
            // (3,5), which the order by code would reverse.
            f.ordem = TOrdemEstoque::Qtd;
            d = so(LeComSemEstoque(c(), f));
        } else if (nome == u"RvComSemEstoque2") {
            f.semEstoque = true;
            f.ordem = TOrdemEstoque::Qtd;
            d = so(LeComSemEstoque(c(), f));
        } else if (nome == u"RvMovimentoExtra") {
            d = so(LeMovimentoExtra(c(), kHoje.addDays(-1), kHoje));
        } else if (nome.startsWith(u"RvPontoPedido")) {
            // The end of the layout name picks the filter, so that the rows and the heading table
            // match the layout. The plain RvPontoPedido gets product 1, the single row its
            // expectation names.
            if (nome.endsWith(u"Fornecedor"))
                f.fornecedor = 1;
            else if (nome.endsWith(u"Marca"))
                f.marca = 2;
            else if (nome.endsWith(u"Grupo"))
                f.grupo = 1;
            else
                f.produto = 1;
            d = LePontoPedido(c(), f);
        } else if (nome == u"RvEstoqueGrupo2" || nome == u"RvEstoqueGrupo3") {
            f.todosGrupos = true;
            d = LeEstoqueGrupo(c(), f);
        } else if (nome == u"RvListaProdutosFornecedor") {
            // This layout looks for its headings under a view name of its own, hence the changed
            // mestre.
            d = LeListaFornecedor(c(), std::nullopt);
            mestre = kViewFornecedores;
        } else if (nome == u"RvListaMarca") {
            d = LeListaMarca(c(), std::nullopt);
        } else if (nome == u"RvProdutoJustif") {
            d = so(LeHistoricoJustificativa(c(), kHoje, kHoje));
            mestre = kViewMovJustifi;
            // The justification layout reads its rows from kViewMovJustifi, and layout() binds
            // tabela2 under that name. The swap puts the rows there and leaves the empty table for
            // kViewTabela.
            std::swap(d.tabela, d.tabela2);
        }
        report::Report r = layout(nome, d, mestre);
        // Set for each layout alike, although among the expected texts only those of
        // RvPontoPedidoGrupo show them.
        r.setParam(S("Grupo"), S("Grupo: BEBIDAS"));
        r.setParam(S("SubGrupo"), S("SubGrup: TODOS"));
        const report::PageDump p = r.dump();
        QString falta;
        QVERIFY2(NaOrdem(p.lines(), linhas, &falta), qPrintable(falta));
        // Together with the count in dezoitoLayouts this ties the published list to the rows
        // above: eighteen names tested, each in a list of eighteen.
        QVERIFY(LayoutsEstoque().contains(nome));
        // A product of an unregistered supplier, or of none, stands under no supplier.
        if (nome == u"RvListaProdutosFornecedor")
            for (const QString& l : p.lines())
                QVERIFY(!l.contains(S("SABAO")) && !l.contains(S("SEM GRUPO")));
    }

    void dezoitoLayouts() {
        QCOMPARE(LayoutsEstoque().size(), 18);
        // An unknown name must raise an error instead of returning an empty report.
        QVERIFY_THROWS_EXCEPTION(report::ReportError, LayoutEstoque(S("RvOutro")));
    }

    // One layout per report written as a PDF: its words are there.
    void textoDoPdf_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("frase");
        QTest::newRow("0") << "RvHistoricoEstoque"
                           << "Saldo Total: 3,5";
        QTest::newRow("1") << "RvProject2"
                           << "CAMISETA |AZUL-2 |VERMELHO-1,5";
        QTest::newRow("2") << "RvComSemEstoque2"
                           << "DETERGENTE NEUTRO UN -0,5";
        QTest::newRow("3") << "RvMovimentoExtra"
                           << "PRODUTO 2 1.234,50 QUEBRA";
        QTest::newRow("4") << "RvPontoPedidoGrupo"
                           << "SubGrup: TODOS";
        QTest::newRow("5") << "RvEstoqueGrupo2"
                           << "TOTAL GERAL ....: 6,00 55,00";
        QTest::newRow("6") << "RvListaProdutosFornecedor"
                           << "Total 3 11,25 22,00";
        QTest::newRow("7") << "RvListaMarca"
                           << "SABAO EM PO 2,5 8,00 12,00";
        QTest::newRow("8") << "RvProdutoJustif"
                           << "Histórico de Movimentação com Justificativa";
    }
    void textoDoPdf() {
        QFETCH(QString, nome);
        QFETCH(QString, frase);
        TFiltroEstoque f;
        TDadosEstoque d;
        QString mestre = kViewTabela2;
        // The same reads as in layouts(), but the order by quantity is left out because a single
        // phrase per report is looked for.
        if (nome == u"RvHistoricoEstoque")
            d = so(LeHistoricoEstoque(c(), 1, kHoje.addDays(-5), kHoje));
        else if (nome == u"RvProject2") {
            f.cor = true;
            d = so(LePosicaoEstoque(c(), f).tabela);
        } else if (nome == u"RvComSemEstoque2") {
            f.semEstoque = true;
            d = so(LeComSemEstoque(c(), f));
        } else if (nome == u"RvMovimentoExtra")
            d = so(LeMovimentoExtra(c(), kHoje.addDays(-1), kHoje));
        else if (nome == u"RvPontoPedidoGrupo") {
            f.grupo = 1;
            d = LePontoPedido(c(), f);
        } else if (nome == u"RvEstoqueGrupo2") {
            f.todosGrupos = true;
            d = LeEstoqueGrupo(c(), f);
        } else if (nome == u"RvListaProdutosFornecedor") {
            d = LeListaFornecedor(c(), std::nullopt);
            mestre = kViewFornecedores;
        } else if (nome == u"RvListaMarca")
            d = LeListaMarca(c(), std::nullopt);
        else
            d = so(LeHistoricoJustificativa(c(), kHoje, kHoje));
        report::Report r = layout(nome, d, mestre);
        // Gives the main rows a second view name, so the justification layout finds them without
        // the swap used in layouts(). The other reports receive the extra view as well.
        r.bind(kViewMovJustifi, r.view(kViewTabela));
        r.setParam(S("SubGrupo"), S("SubGrup: TODOS"));
        // The directory and the PDF in it are deleted when the test returns, so the text has to be
        // extracted before that.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("r.pdf"));
        report::writePdf(r, pdf);
        // Pages are joined and cut again into single lines, so that the clean-up below works line
        // by line and a phrase may stand on any page.
        QStringList linhas = pdfLayoutPages(pdf).join(u'\n').split(u'\n');
        for (QString& l : linhas)
            l = l.simplified();
        const QString texto = linhas.join(u'\n');
        QVERIFY2(containsAsWords(texto, frase), qPrintable(texto));
    }

    // Two stations prepare report 1's page report at the same time, each inside its own read
    // still open, while a third one sells: nobody waits, and the products table is unchanged.
    void duasEstacoesAoMesmoTempo() {
        const auto colunas = [&] {
            return LinhasConsulta(c(),
                                  S("select attnum, attname, attisdropped from pg_attribute where attrelid = "
                                    "'produtos'::regclass and attnum > 0 order by attnum"));
        };
        const QStringList antes = colunas();
        // Each station has a connection of its own: the two threads must not share one, and the
        // sale has to come from outside both open reads.
        auto a = tdb->connect(), b = tdb->connect(), venda = tdb->connect();
        TFiltroEstoque f;
        f.cor = true;
        // Both transactions begin before the threads start and stay open until the commits below,
        // so any lock the reads took is still held while the sale runs.
        db::Transaction ta(*a, db::Isolation::RepeatableRead), tb(*b, db::Isolation::RepeatableRead);
        QStringList resumos[2];
        // Each thread writes only its own element of resumos and uses its own connection; f is
        // only read. That is why no mutex is needed, provided both are joined before the results
        // are compared.
        std::thread t1([&] { resumos[0] = Linhas(LePosicaoEstoque(*a, f).tabela, {S("tmp_grade")}); });
        std::thread t2([&] { resumos[1] = Linhas(LePosicaoEstoque(*b, f).tabela, {S("tmp_grade")}); });
        t1.join();
        t2.join();
        // value(0) returns an empty text when there are no rows, so a failed read shows as a
        // difference instead of an access out of range.
        QCOMPARE(resumos[0].value(0), S(" |AZUL-2 |VERMELHO-1,5"));
        QCOMPARE(resumos[1], resumos[0]);
        // If a lock held by the two reads blocked the sale, the update would fail after two
        // seconds instead of hanging the test, as the transactions are committed only later in
        // this same thread.
        venda->exec(S("set lock_timeout = '2s'"));
        venda->exec(S("update produtos set estoque = estoque - 1 where codigo = 1"));
        // The seeded stock of 3.5 less the one sold.
        QCOMPARE(LinhasConsulta(*venda, S("select estoque from produtos where codigo = 1")),
                 QStringList{S("2.500")});
        ta.commit();
        tb.commit();
        // Gives back the unit sold, since the database is shared by the whole class and other
        // tests expect 3,5 for product 1.
        venda->exec(S("update produtos set estoque = estoque + 1 where codigo = 1"));
        QCOMPARE(colunas(), antes);
    }
};

// Creates the application object and runs the slots. The .moc include after it is needed because a
// class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TstConsultasPosicaoEstoque)
#include "tst_consultasposicaoestoque.moc"
