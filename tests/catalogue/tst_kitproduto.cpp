/*
 * Checks how a kit gets its prices from its components, how a component's new price reaches the
 * kits that hold it, and how the kit report prints. Kit 100 starts with zero prices, and the tests
 * add components in the order a user would: look up, copy, save. Saving a component recalculates
 * the kit's own product row, which the tests then read back as text. Questions to the user are
 * answered by scripted prompts or by a callback, so the tests run unattended.
 */
#include "catalogue/KitProduto.h"
#include "catalogue/ProdutoCadastro.h"
#include "catalogue/RelatorioKit.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

class TstKitProduto : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Belongs to tdb and is valid only from init to cleanup.
    db::Connection* c = nullptr;

    // The type "K" makes the product a kit, which the component search refuses; the default "P" is
    // accepted. Margin, interest and stock start at 0, so any other value in them was written by
    // the code under test.
    void produto(qint64 codigo, const char* nome, const char* custo, const char* vista, const char* prazo,
                 const char* tipo = "P") {
        test::InsereProduto(*c, codigo, S(nome),
                            {{S("tipo"), S(tipo)},
                             {S("custo"), V(custo)},
                             {S("ml"), 0},
                             {S("preco_vista"), V(vista)},
                             {S("juros"), 0},
                             {S("preco_prazo"), V(prazo)},
                             {S("estoque"), 0}});
    }
    // Typing the component's code and quantity, then Salvar.
    TPrecoKit componente(qint64 codigo, const char* qtd) {
        TComponenteKit l;
        l.codigo_produto = 100;
        l.codigo_produto_kit = codigo;
        l.qtd = D(qtd);
        const TBuscaComponente b = BuscaComponente(*c, codigo);
        // On failure QCOMPARE executes a plain return, which does not compile in a function that
        // returns a value, hence the void lambda. A failure leaves only the lambda: it is
        // recorded, but the lines below still run.
        [&] { QCOMPARE(b.estado, TBuscaComponente::Estado::Encontrado); }();
        // Brings the found product's data into the line; the codes and the quantity were set
        // above. It must come before the save, which works out the line totals from it.
        CopiaComponente(b, l);
        return GravaComponenteKit(*c, l);
    }
    // The order is cost, cash price, term price, interest and margin; the expected texts below
    // follow it.
    QString kit() {
        return Linhas(*c, S("select custo::numeric(14,2), preco_vista::numeric(14,2), "
                            "preco_prazo::numeric(14,2), juros, ml "
                            "from produtos where codigo = 100"));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        produto(100, "KIT PRESENTE", "0", "0", "0", "K");
        produto(1, "SABONETE", "3.00", "5.00", "6.00");
        produto(2, "TOALHA", "4.00", "7.00", "8.00");
    }
    void cleanup() { tdb.reset(); }

    // The kit sums quantity times price: cost 2 × 3 + 4 = 10, cash 2 × 5 + 7 = 17, term 2 × 6 + 8
    // = 20. Interest is (20 - 17) / 17 = 17.65 percent and margin is (17 - 10) / 10 = 70 percent.
    void totaisERepreco() {
        componente(1, "2");
        const TPrecoKit p = componente(2, "1");
        QCOMPARE(kit(), S("10.00|17.00|20.00|17.65|70.00"));
        QCOMPARE(p.juros, D("17.65"));
        QCOMPARE(p.ml, D("70.00"));
        QCOMPARE(
            Linhas(*c, S("select codigo_produto_kit, nome_produto_kit, qtd, custo_total, preco_vista_total, "
                         "preco_prazo_total from produtos_kit order by pk")),
            S("1|SABONETE|2.00|6.00|10.00|12.00\n2|TOALHA|1.00|4.00|7.00|8.00"));
        // Re-pricing writes no price log row.
        QCOMPARE(Conta(*c, S("select count(*) as n from alteracao_preco")), 0);
        // Deleting a component leaves the kit as it was until the next save.
        const qint64 pkB =
            c->exec(S("select pk from produtos_kit where codigo_produto_kit = 2")).integer(0, 0).value_or(0);
        // Only saving a component recalculates the kit, so the old totals are still expected after
        // this.
        ExcluiComponenteKit(*c, pkB);
        QCOMPARE(kit(), S("10.00|17.00|20.00|17.65|70.00"));
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_kit")), 1);
    }

    void somasZeradasNaoFalham() {
        produto(3, "BRINDE", "0", "0", "0");
        // All sums are 0, so interest and margin would both divide by zero; each must come out as
        // 0 instead.
        const TPrecoKit p = componente(3, "1");
        QCOMPARE(kit(), S("0.00|0.00|0.00|0.00|0.00"));
        QVERIFY(p.ml.isZero() && p.juros.isZero());
        // Cost 0 with a price: the margin cannot be computed and is 0, the interest still is.
        produto(4, "CARTAO", "0", "2.00", "3.00");
        componente(4, "1");
        // The kit now holds both products, with sums of 0, 2 and 3. Interest is (3 - 2) / 2 = 50
        // percent.
        QCOMPARE(kit(), S("0.00|2.00|3.00|50.00|0.00"));
    }

    void codigoDoComponente() {
        // A kit cannot be a component of a kit, and the refused search leaves the name empty.
        TBuscaComponente b = BuscaComponente(*c, 100);
        QCOMPARE(b.estado, TBuscaComponente::Estado::EhKit);
        QCOMPARE(b.mensagem, S("Código selecionado é de um kit, impossível continuar!"));
        QVERIFY(b.nome.isEmpty());
        b = BuscaComponente(*c, 999);
        QCOMPARE(b.estado, TBuscaComponente::Estado::NaoEncontrado);
        QCOMPARE(b.mensagem, S("Código Não Encontrado !"));
        b = BuscaComponente(*c, 2);
        QCOMPARE(b.nome, S("TOALHA"));
        QCOMPARE(b.preco_prazo, std::optional<Decimal>(D("8.00")));

        TComponenteKit l;
        l.codigo_produto = 100;
        l.qtd = D("1");
        auto f = ChecaComponenteKit(l);
        // QVERIFY leaves the test when there is no fault, so the lines below never dereference an
        // empty result.
        QVERIFY(f);
        QCOMPARE(f->mensagem + S("|") + f->controle, S("Preencha o código do produto!|codigo_produto_kit"));
        l.codigo_produto_kit = 2;
        // The code is now filled in, so the check gets as far as the quantity, where 0.00 counts
        // as not filled in.
        l.qtd = D("0.00");
        f = ChecaComponenteKit(l);
        QVERIFY(f);
        QCOMPARE(f->mensagem + S("|") + f->controle, S("Preencha a quantidade!|qtd_kit"));
        l.qtd = D("0.5");
        QVERIFY(!ChecaComponenteKit(l));
    }

    void precoDoComponenteLevadoAoKit() {
        componente(1, "2");
        componente(2, "1");
        // Product A saved through the register with a new cash price.
        TContextoGravacao ctx;
        // The three values are the cash price, term price and cost that product 1 had before the
        // edit. The save needs them to tell whether a price has changed.
        ctx.alterando = true;
        ctx.altera_valor = D("5.00");
        ctx.altera_valor2 = D("6.00");
        ctx.altera_valor3 = D("3.00");
        // Term price and cost are left out, and the kit's 20.00 and 10.00 below show that they
        // keep their values.
        TValoresProduto v{{S("codigo"), S("1")},
                          {S("nome"), S("SABONETE")},
                          {S("preco_vista"), V("6.00")},
                          {S("ml"), V("100.00")}};
        {
            test::ScriptedPrompts p;
            // The cash price goes from 5.00 to 6.00, so the question must be asked; Yes lets the
            // new price through to the kits.
            p.expect(PerguntaAtualizaKits(), ui::PromptAnswer::Yes);
            GravaProduto(*c, v, false, QVariant(qint64(1)), {}, ctx, S(" gerente"));
            CONFERE(p);
        }
        QCOMPARE(Linhas(*c, S("select preco_vista, preco_vista_total, ml from produtos_kit where "
                              "codigo_produto_kit = 1")),
                 S("6.00|12.00|100.00"));
        // Cash is now 2 × 6 + 7 = 19, so interest falls to (20 - 19) / 19 = 5.26 percent and
        // margin rises to (19 - 10) / 10 = 90 percent.
        QCOMPARE(kit(), S("10.00|19.00|20.00|5.26|90.00"));

        // Only the name changed: no question.
        ctx.altera_valor = D("6.00");
        v.insert(S("nome"), S("SABONETE GRANDE"));
        {
            // No answer is scripted, since this save is expected to ask nothing.
            test::ScriptedPrompts nenhuma;
            GravaProduto(*c, v, false, QVariant(qint64(1)), {}, ctx, S(" gerente"));
            QVERIFY(nenhuma.verify());
        }
        // Answering No leaves the kits alone.
        v.insert(S("custo"), V("3.50"));
        {
            test::ScriptedPrompts p;
            p.expect(PerguntaAtualizaKits(), ui::PromptAnswer::No);
            GravaProduto(*c, v, false, QVariant(qint64(1)), {}, ctx, S(" gerente"));
            QVERIFY(p.verify());
        }
        // With Yes the kit cost would have become 2 × 3.50 + 4 = 11.00; it stays at 10.00.
        QCOMPARE(kit(), S("10.00|19.00|20.00|5.26|90.00"));
    }

    // Product 1 is in two kits, and one call must reprice both. The quantity 1.5 gives totals that
    // end exactly on half a cent, which shows the rounding rule: halves go to the even digit, so
    // 8.325 becomes 8.32 but 4.995 becomes 5.00.
    void propagacaoEmVariosKitsComTotaisArredondados() {
        produto(101, "KIT DOIS", "0", "0", "0", "K");
        componente(1, "2");
        TComponenteKit l;
        l.codigo_produto = 101;
        l.codigo_produto_kit = 1;
        l.qtd = D("1.5");
        // The componente helper is tied to kit 100, so the steps for kit 101 are written out here.
        CopiaComponente(BuscaComponente(*c, 1), l);
        GravaComponenteKit(*c, l);
        // Written with SQL rather than through the register, so the kits still hold the old prices
        // when the update below is called.
        c->exec(
            S("update produtos set custo = 3.33, preco_vista = 5.55, preco_prazo = 6.67 where codigo = 1"));
        TContextoGravacao ctx;
        ctx.altera_valor = D("5.00");
        // The callback stands in for the user's Yes, and the result is 2, one for each kit holding
        // the product.
        QCOMPARE(AtualizaPrecoKitsDoProduto(*c, 1, ctx, [] { return true; }), 2);
        // 1.5 × 5.55 = 8.325 -> 8.32; 1.5 × 6.67 = 10.005 -> 10.00; 1.5 × 3.33 = 4.995 -> 5.00
        QCOMPARE(Linhas(*c, S("select preco_vista_total, preco_prazo_total, custo_total from produtos_kit "
                              "where codigo_produto = 101")),
                 S("8.32|10.00|5.00"));
        // Kit 100 has only two units of product 1 in this test: 2 × 3.33 = 6.66 and 2 × 5.55 =
        // 11.10.
        QCOMPARE(Linhas(*c, S("select custo::numeric(14,2), preco_vista::numeric(14,2) from produtos where "
                              "codigo = 100")),
                 S("6.66|11.10"));
        // A product in no kit: nothing asked.
        QCOMPARE(AtualizaPrecoKitsDoProduto(*c, 2, ctx,
                                            [] {
                                                // qFatal ends the whole program, so a question asked
                                                // here cannot go unnoticed; the return below only
                                                // gives the lambda its bool result.
                                                qFatal("unexpected question");
                                                return true;
                                            }),
                 0);
    }

    void relatorio() {
        componente(1, "2");
        componente(2, "1");
        // The heading prints the current date and time, so the clock is held still until the PDF
        // has been written.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 5)));
        auto r = PreparaRelatorioKit(*c, 100, S("Loja Exemplo"));
        const report::PageDump d = r->dump();
        QCOMPARE(d.pageCount(), 1);
        const QStringList linhas = d.lines();
        // Amounts are printed with a decimal comma. The last line adds up each column, the
        // quantity included: 2 + 1 = 3,00.
        const QStringList esperado{S("Relatório De Kit de Produto"),
                                   S("Loja Exemplo"),
                                   S("Impresso Em: 14/03/2026 Às: 10:05"),
                                   S("Código Produto UN"),
                                   S("100 KIT PRESENTE UN"),
                                   S("Código Produto Qtd Tot. Vista Tot. Prazo Tot. Custo"),
                                   S("1 SABONETE 2,00 10,00 12,00 6,00"),
                                   S("2 TOALHA 1,00 7,00 8,00 4,00"),
                                   S("TOTAL: 3,00 17,00 20,00 10,00")};
        QCOMPARE(linhas, esperado);
        // The PDF holds the same words.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("kit.pdf"));
        report::writePdf(*r, pdf);
        Clock::release();
        const QStringList pages = test::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // Text taken out of a PDF may come in another order than the page dump, so both sides are
        // compared as sorted words.
        QCOMPARE(test::sortedWords(pages[0]), test::sortedWords(linhas.join(u' ')));
    }
};

// Drawing the report and writing the PDF need fonts, so this test runs with a full application
// object.
QTEST_MAIN(TstKitProduto)
#include "tst_kitproduto.moc"
