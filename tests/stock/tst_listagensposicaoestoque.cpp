// The stock reports' printed outputs: the dot-matrix listings of reports 1, 2 (both ways), 4 and 5
// as golden files over enough rows to break pages, and report 3's workbook read back.

#include "parties/ListagemMatricial.h"
#include "platform/core/Clock.h"
#include "platform/sheet/Reader.h"
#include "stock/ConsultasPosicaoEstoque.h"
#include "stock/ListagensPosicaoEstoque.h"
#include "stock/PlanilhaMovimentoExtra.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EstoqueRelatorioTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

const QDate kHoje(2026, 3, 10);
const QString kEmpresa = QStringLiteral("LOJA DO BAIRRO");
const QString kTitulo = QStringLiteral("Relatório Posição Estoque");

} // namespace

class TstListagensPosicaoEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<PaperFile> paper;
    print::TextPrinter printer;
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    // 70 products: 1 to 40 in stock (1, 2.5, 4, 5.5, …), 41 to 70 at or below 0 (0, −0.25, …,
    // 45 empty); 1 to 52 of supplier 1; product 1 with a name of more than 46 characters and, like
    // product 4, two colour rows.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        LimpaEstoqueRelatorio(c());
        c().exec(S(
            "insert into produtos (codigo, nome, un, estoque, custo, preco_vista, preco_prazo, ponto_pedido, "
            "codigo_fornecedor, codigo_grupo, ativo) select g, 'PRODUTO ' || lpad(g::text, 3, '0'), 'UN', "
            "case when g <= 40 then g * 1.5 - 0.5 when g = 45 then null else (41 - g) * 0.25 end, "
            "2.5 + g * 0.1, 5 + g * 0.2, 5 + g * 0.2, 100, case when g <= 52 then 1 else 2 end, 1, true "
            "from generate_series(1, 70) g"));
        c().exec(S("update produtos set nome = 'CAMISETA MANGA LONGA ALGODAO PENTEADO ESTAMPADA AZUL' where "
                   "codigo = 1"));
        c().exec(S("update produtos set nome = 'BONE', un = 'PC' where codigo = 4"));
        InsereCor(c(), 1, S("AZUL"));
        InsereCor(c(), 2, S("VERMELHO"));
        for (int p : {1, 4}) {
            InsereLinha(c(), S("produto_grade"),
                        {{S("codigo_produto"), p}, {S("codigo_cor"), 1}, {S("qtd"), V("2")}});
            InsereLinha(c(), S("produto_grade"),
                        {{S("codigo_produto"), p}, {S("codigo_cor"), 2}, {S("qtd"), V("1.5")}});
        }
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        paper = std::make_unique<PaperFile>(S("Matricial"));
        printer.setPrinterName(S("Matricial"));
        parties::ConfigurarImpressoraListagem(printer);
    }

    // Report 1 by colour over supplier 1's 52 products: 26 rows a page (a row starts on the page
    // while the line is at most 58), the summary right after the name, the name cut to 46, and
    // the total line on line 60 of page 2 without a new page.
    void posicaoEstoque() {
        TFiltroEstoque f;
        f.cor = true;
        f.fornecedor = 1;
        ImprimirPosicaoEstoque(printer, kEmpresa, kTitulo, LePosicaoEstoque(c(), f).tabela);
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("posicao_estoque.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p.size(), 3);
        QCOMPARE(p[0][7], S("1             CAMISETA MANGA LONGA ALGODAO PENTEADO ESTAMPADUN       "
                            "1,00           2,60           2,60           5,20           5,20"));
        QVERIFY(p[0][13].startsWith(S("4             BONE |AZUL-2 |VERMELHO-1,5                    PC ")));
        QVERIFY(p[0][57].startsWith(S("26 "))); // line 58
        QVERIFY(p[1][7].startsWith(S("27 ")));
        QVERIFY(p[1][57].startsWith(S("52 ")));
        QVERIFY(p[1][59].startsWith(S("Total Estoque")));
        QCOMPARE(p[1][60], QString());
        QCOMPARE(p[1].size(), 62); // no signature line after the empty one
    }

    // Report 2 "Com Estoque" (the same lines as report 5): the stock rounded half to even.
    void comEstoque() {
        TFiltroEstoque f;
        ImprimirComEstoque(printer, kEmpresa, kTitulo, LeComSemEstoque(c(), f));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("com_estoque.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][9],
                 S("2             PRODUTO 002                                   UN           2,70 2          "
                   "          6,75"));
        QVERIFY(p[0][13].contains(S("2,90 6          "))); // 5.5
        QVERIFY(p[1][35].startsWith(S("Total Estoque")));
    }

    // Report 5 with "TODOS?" prints the same columns over its own rows.
    void estoqueGrupo() {
        TFiltroEstoque f;
        f.todosGrupos = true;
        ImprimirComEstoque(printer, kEmpresa, kTitulo, LeEstoqueGrupo(c(), f).tabela);
        TULVAR_COMPARE_GOLDEN(paper->bytes(), S("estoque_grupo.prn"));
    }

    // Report 2 "Sem Estoque": default size, the stock at its shortest (an empty one as 0).
    void semEstoque() {
        TFiltroEstoque f;
        f.semEstoque = true;
        ImprimirSemEstoque(printer, kEmpresa, kTitulo, LeComSemEstoque(c(), f));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("sem_estoque.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][5], S("Codigo        Produto                                       UN Estoque   "));
        QCOMPARE(p[0][7], S("41            PRODUTO 041                                   UN          0"));
        QCOMPARE(p[0][11], S("43            PRODUTO 043                                   UN       -0,5"));
        QCOMPARE(p[0][15], S("45            PRODUTO 045                                   UN          0"));
        QVERIFY(!b.contains("\x0F")); // never condensed
    }

    // Report 4: stock and reorder point at their shortest.
    void pontoPedido() {
        TFiltroEstoque f;
        ImprimirPontoPedido(printer, kEmpresa, kTitulo, LePontoPedido(c(), f).tabela);
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, S("ponto_pedido.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(
            p[0][9],
            S("2             PRODUTO 002                                   UN          2,5          100"));
        QCOMPARE(p.size(), 4);
    }

    // Report 3's workbook: the sheet, the headings with their widths and styles, one row per
    // movement with numbers, a date and texts; the progress told after each row.
    void planilhaMovimentoExtra() {
        TestDatabase outro;
        InsereEstoqueRelatorio(outro.conn(), kHoje);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(S("MovimentoExtra.xlsx"));
        QList<int> feitas;
        GravaPlanilhaMovimentoExtra(LeMovimentoExtra(outro.conn(), kHoje.addDays(-1), kHoje), arquivo,
                                    [&](int n) { feitas << n; });
        QCOMPARE(feitas, (QList<int>{1, 2, 3}));
        QCOMPARE(sheet::sheetNames(arquivo), QStringList{S("Inventário de Produtos")});
        const sheet::ReadSheet s = sheet::readSheet(arquivo);
        const QStringList titulos = {S("LANCAMENTO"), S("DATA"),   S("CÓD. PRODUTO"), S("PRODUTO"),
                                     S("VALOR UN"),   S("QTD"),    S("VALOR TOTAL"),  S("MOTIVO"),
                                     S("TIPO"),       S("USUARIO")};
        const QList<double> larguras = {20, 20, 20, 45, 20, 20, 20, 50, 20, 20};
        for (int k = 0; k < titulos.size(); ++k) {
            const sheet::ReadCell* t = s.find(1, k + 1);
            QVERIFY(t);
            QCOMPARE(t->text, titulos[k]);
            QVERIFY(t->style.bold);
            QCOMPARE(t->style.align, sheet::HAlign::Center);
            QCOMPARE(t->style.border, sheet::Border::Thin);
            QVERIFY(std::abs(s.widths.value(k + 1) - larguras[k]) < 1);
        }
        const sheet::ReadCell* data = s.find(2, 2);
        QVERIFY(data && data->number);
        QCOMPARE(sheet::dateFromSerial(*data->number), kHoje.addDays(-1));
        QCOMPARE(data->style.numberFormat, S("dd/mm/yyyy"));
        QCOMPARE(s.find(2, 3)->number, std::optional(Decimal::fromInt(2)));
        QCOMPARE(s.find(2, 3)->style.numberFormat, S("#0"));
        QCOMPARE(s.find(2, 6)->number, std::optional(Decimal::fromString(S("1234.5"))));
        QCOMPARE(s.find(2, 6)->style.numberFormat, S("#,##0.00"));
        QCOMPARE(s.find(2, 5)->number, std::optional(Decimal::fromString(S("2.5"))));
        QCOMPARE(s.find(2, 7)->number, std::optional(Decimal::fromString(S("7.5"))));
        QVERIFY(!s.find(2, 1)->number);
        QCOMPARE(s.text(2, 4), S("PRODUTO 2"));
        QCOMPARE(s.text(2, 8), S("QUEBRA"));
        QCOMPARE(s.text(2, 9), S("ENTRADA"));
        QCOMPARE(s.text(2, 10), S("maria"));
        QCOMPARE(s.text(3, 9), S("SAIDA"));
        QCOMPARE(s.find(4, 6)->number, std::optional(Decimal()));
        QVERIFY(!s.find(5, 1));
    }
};

QTEST_MAIN(TstListagensPosicaoEstoque)
#include "tst_listagensposicaoestoque.moc"
