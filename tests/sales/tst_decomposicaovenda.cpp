/*
 * Drives the size/colour and lot dialogs of a sale line against a test database, typing and
 * clicking as an operator would, then reads the stored rows back by the line's pk. The product,
 * colour, size and lots are stored once and shared, while a test stores its own sale through
 * linha(). The dialogs write returned quantities to the breakdown tables, and the items window
 * sums those into vendas2. Expected messages are scripted before the action that raises them and
 * checked right after it.
 */
#include "platform/ui/ResultModel.h"
#include "sales/DecomposicaoVenda.h"
#include "sales/ItensManutencaoVendas.h"
#include "sales/UFrmManutencaoVendasProdutosGrade.h"
#include "sales/UFrmManutencaoVendasProdutosLote.h"
#include "sales/uFrmManutencaoVendas2.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;

// The size/colour and lot breakdowns of a sale line in their three modes, and their returned
// quantities summed into the line.
class TstDecomposicaoVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Keys the database gives in initTestCase; the helpers below need them, so they hold no usable
    // value before it has run.
    qint64 cor = 0, tamanho = 0, lote4 = 0, loteVazio = 0;
    db::Connection& c() { return tdb->conn(); }

    // Stores a sale with a single line of quantity 2 and returns the keys the dialogs work from,
    // with the same flags as the stored row. Product 300 must already exist.
    sales::TLinhaDecomposicao linha(const char* lancado, const char* devolvido = "N", const char* grade = "S",
                                    const char* lote = "S") {
        test::VendaLancada v;
        v.cabecalho = {{S("lancado"), S(lancado)}};
        v.itens = {{{S("codigo_produto"), 300},
                    {S("qtd"), 2},
                    {S("devolvido"), S(devolvido)},
                    {S("grade"), S(grade)},
                    {S("lote"), S(lote)}}};
        const qint64 n = test::LancaVendaTeste(c(), v);
        // Finding the line by sale number alone works because the sale has one item. value()
        // throws if it was not stored, so no test goes on with a false pk.
        const qint64 pk =
            c().exec(S("select pk from vendas2 where numero = :n"), {{S("n"), n}}).integer(0, 0).value();
        return {n, S(lancado), pk, 300, S(devolvido)};
    }
    // An empty dev means nothing was returned yet, which the tests read back as empty text rather
    // than zero.
    void grade(const sales::TLinhaDecomposicao& l, int qtd, const QVariant& dev = {}) {
        test::InsereLinha(c(), S("vendas_grade"),
                          {{S("numero"), l.numero},
                           {S("codigo_produto"), 300},
                           {S("codigo_cor"), cor},
                           {S("codigo_tamanho"), tamanho},
                           {S("qtd"), qtd},
                           {S("qtd_devolvida"), dev},
                           {S("vendas2_pk"), l.pk}});
    }
    // Goes straight into the table, past the stock check the dialog makes, so a test can set up a
    // row without the entry steps.
    void lote(const sales::TLinhaDecomposicao& l, const char* qtd, const QVariant& dev = {}) {
        test::InsereLinha(c(), S("vendas_lote"),
                          {{S("numero"), l.numero},
                           {S("codigo_produto"), 300},
                           {S("lote_pk"), lote4},
                           {S("lote"), S("L4")},
                           {S("qtd"), V(qtd)},
                           {S("qtd_devolvida"), dev},
                           {S("vendas2_pk"), l.pk}});
    }

private Q_SLOTS:
    void initTestCase() {
        // Comes first because c() dereferences this pointer.
        tdb = std::make_unique<test::TestDatabase>();
        test::InsereProdutoVenda(c(), 300, S("CAMISA"));
        // A real encoded picture is needed: modos checks that the colour's image decodes to a
        // pixmap that is not null, in the grid and in the combo box.
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPEG");
        cor = test::InsereLinha(c(), S("cores"), {{S("nome"), S("VERMELHO")}, {S("imagem"), jpeg}},
                                S("codigo"));
        tamanho = test::InsereLinha(c(), S("tamanhos"), {{S("nome"), S("M")}}, S("codigo"));
        // The stock of 4 is the limit that entrada tries with 5 and then 4, and the validity is
        // the date it expects in the list and in the saved row.
        lote4 = test::InsereLinha(c(), S("produto_lote"),
                                  {{S("codigo_produto"), 300},
                                   {S("lote"), S("L4")},
                                   {S("qtd"), 4},
                                   {S("validade"), QDate(2027, 1, 31)}},
                                  S("pk"));
        // With no stock, this lot must stay out of the list. Without it, finding a single lot in
        // entrada would not show that the list filters.
        loteVazio =
            test::InsereLinha(c(), S("produto_lote"),
                              {{S("codigo_produto"), 300}, {S("lote"), S("L0")}, {S("qtd"), 0}}, S("pk"));
    }
    void cleanupTestCase() { tdb.reset(); }

    void modos_data() {
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("devolvido");
        QTest::addColumn<int>("modo");
        // The returned flag wins over the booking flag: with devolvido "S" the line is read-only
        // whether booked or not. Only with "N" does lancado choose between entry and return.
        QTest::newRow("devolvida") << S("S") << S("S") << int(sales::TModoDecomposicao::SoLeitura);
        QTest::newRow("devolvida nao lancada")
            << S("N") << S("S") << int(sales::TModoDecomposicao::SoLeitura);
        QTest::newRow("nao lancada") << S("N") << S("N") << int(sales::TModoDecomposicao::Entrada);
        QTest::newRow("lancada") << S("S") << S("N") << int(sales::TModoDecomposicao::Devolucao);
    }
    // Each mode in both dialogs: what can be pressed and typed.
    void modos() {
        QFETCH(QString, lancado);
        QFETCH(QString, devolvido);
        QFETCH(int, modo);
        const auto l = linha(lancado.toLatin1().constData(), devolvido.toLatin1().constData());
        // One row of each kind gives both dialogs a current row, so a disabled field comes from
        // the mode and not from an empty table.
        grade(l, 2);
        lote(l, "2");
        QCOMPARE(int(sales::ModoDecomposicao(l)), modo);
        TFrmManutencaoVendasProdutoGrade g(c(), l);
        g.show();
        // The constructor publishes the dialog in this global pointer; pelaJanela checks that it
        // is null again once the dialog is gone.
        QCOMPARE(FrmManutencaoVendasProdutoGrade, &g);
        TFrmManutencaoVendasProdutoLote lo(c(), l);
        lo.show();
        const bool entrada = modo == int(sales::TModoDecomposicao::Entrada);
        const bool devolucao = modo == int(sales::TModoDecomposicao::Devolucao);
        // Both dialogs share this base, so the same rules are checked on the two of them.
        for (sales::TDialogoDecomposicaoVenda* d :
             std::initializer_list<sales::TDialogoDecomposicaoVenda*>{&g, &lo}) {
            QCOMPARE(d->incluir->isEnabled(), entrada);
            QCOMPARE(d->excluir->isEnabled(), entrada);
            // Saving and abandoning depend on a started inclusion, not on the mode, and none was
            // started here.
            QVERIFY(!d->Salvar->isEnabled() && !d->Abandonar->isEnabled());
            QCOMPARE(d->qtd->isEnabled(), entrada);
            // The two quantity fields are not open together: entry opens qtd, return opens
            // qtd_devolvida, and read-only opens neither.
            QCOMPARE(d->qtd_devolvida->isEnabled(), devolucao);
            QCOMPARE(d->Tabela->rowCount(), 1);
        }
        QCOMPARE(g.windowTitle(), S("Entrada Produtos Grade"));
        QCOMPARE(lo.windowTitle(), S("Entrada Produtos Lote"));
        // Column 0 holds the size, 1 the colour's image and 2 the colour's name.
        QAbstractItemModel* m = g.Grid->model();
        QCOMPARE(m->data(m->index(0, 0)).toString(), S("M"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), S("VERMELHO"));
        QVERIFY(!m->data(m->index(0, 1), Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(!g.codigo_cor->itemData(0, Qt::DecorationRole).value<QPixmap>().isNull());
    }

    // Not booked: rows are added for the focused line and shown again next time; a size/colour
    // row of 0 is refused, of 1 without size or colour stored; a lot row above the lot's stock is
    // refused, and the list offers only lots with stock.
    void entrada() {
        const auto l = linha("N");
        {
            // Lives in its own block so that it is destroyed before the second dialog opens; the
            // row seen there can then only come from the database.
            TFrmManutencaoVendasProdutoGrade g(c(), l);
            g.show();
            g.incluir->click();
            QVERIFY(g.Salvar->isEnabled() && !g.incluir->isEnabled());
            QCOMPARE(g.Salvar->toolTip(), S("Salvar Inclusão Do Novo Registro"));
            {
                // The script lives just for this click, so its expectation cannot be met by a
                // later action.
                test::ScriptedPrompts p;
                p.expect(S("Quantidade não foi Informada!"));
                g.Salvar->click();
                CONFERE(p);
            }
            g.qtd->setText(S("1"));
            // The refusal left the inclusion open, so this second attempt saves without pressing
            // incluir again. Once saved, the buttons swap back.
            g.Salvar->click();
            QVERIFY(g.incluir->isEnabled() && !g.Salvar->isEnabled());
            QCOMPARE(g.Tabela->rowCount(), 1);
        }
        TFrmManutencaoVendasProdutoGrade g(c(), l);
        g.show();
        QCOMPARE(g.Tabela->rowCount(), 1);
        QCOMPARE(c().exec(S("select qtd, codigo_cor is null from vendas_grade where vendas2_pk = :p"),
                          {{S("p"), l.pk}})
                     .text(0, 0),
                 S("1"));

        TFrmManutencaoVendasProdutoLote lo(c(), l);
        lo.show();
        QCOMPARE(lo.ListarLotes->rowCount(), 1);
        // The entry joins lot, validity as day/month/year and stock with a decimal comma, so 4
        // shows as 4,00.
        QCOMPARE(lo.lote_pk->itemText(0), S("L4 \\ 31/01/2027 \\ 4,00"));
        lo.incluir->click();
        {
            test::ScriptedPrompts p;
            p.expect(S("Lote não foi selecionado!"));
            lo.Salvar->click();
            CONFERE(p);
        }
        // The same inclusion stays open through the three refusals: no lot, more than the stock,
        // then zero. Changing one field at a time leaves a single reason for each message.
        lo.lote_pk->setCurrentIndex(0);
        lo.qtd->setText(S("5"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!"));
            lo.Salvar->click();
            CONFERE(p);
        }
        lo.qtd->setText(S("0"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade não foi selecionada!"));
            lo.Salvar->click();
            CONFERE(p);
        }
        // Equal to the lot's stock of 4, which is still accepted; only more than that is refused.
        lo.qtd->setText(S("4"));
        lo.Salvar->click();
        // Nobody typed the validity: it was copied from the chosen lot into the sale's row, and
        // column 1 of the query reads it back.
        QCOMPARE(
            c().exec(S("select lote, validade, qtd from vendas_lote where vendas2_pk = :p"), {{S("p"), l.pk}})
                .text(0, 1),
            S("2027-01-31"));
        // Deleting asks first.
        test::ScriptedPrompts p;
        // The row saved just above is the current one, so excluir acts on it without a selection.
        // The answer must be scripted as Yes for the delete to go on.
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
        lo.excluir->click();
        CONFERE(p);
        QCOMPARE(lo.Tabela->rowCount(), 0);
    }

    // Booked: a row of 2 takes a returned quantity of 2; 3 is refused and nothing is stored.
    void devolucao() {
        // Booked and not returned, which is the mode where only qtd_devolvida can be typed.
        const auto l = linha("S");
        grade(l, 2);
        TFrmManutencaoVendasProdutoGrade g(c(), l);
        g.show();
        g.qtd_devolvida->setText(S("3"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade devolvida superior que á atual, impossível continuar!"));
            // The handler is called directly, after the text is set, so that the script is already
            // in place when it warns.
            g.qtd_devolvidaChange();
            CONFERE(p);
        }
        QCOMPARE(c().exec(S("select qtd_devolvida from vendas_grade where vendas2_pk = :p"), {{S("p"), l.pk}})
                     .text(0, 0),
                 QString());
        // Equal to the row's quantity, the highest value accepted. The handler stores it at once,
        // with no save step.
        g.qtd_devolvida->setText(S("2"));
        g.qtd_devolvidaChange();
        QCOMPARE(c().exec(S("select qtd_devolvida from vendas_grade where vendas2_pk = :p"), {{S("p"), l.pk}})
                     .text(0, 0),
                 S("2.00"));
        // A row cannot be added to a booked sale even past the buttons.
        QCOMPARE(sales::IncluiGradeDecomposicao(c(), l, std::nullopt, std::nullopt, Decimal::fromInt(1))
                     .value_or(QString()),
                 S("Venda Já Lançada !"));
    }

    // The sums reach the line: one kind alone sets it; both kinds set it when they agree and warn
    // either way when they differ, keeping the line's quantity.
    void somas_data() {
        // The flags say which breakdowns the line has, the next two columns what was returned in
        // each, and qtdLinha what the line must hold afterwards. An expected 0.50 means the line
        // was left alone, since somas writes that value beforehand.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<int>("devGrade"); // 0: none
        QTest::addColumn<QString>("devLote");
        QTest::addColumn<QString>("qtdLinha");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("so grade") << S("S") << S("N") << 2 << QString() << S("2.00") << QString();
        // A lot may be returned in fractions, so its quantity travels as text; the line then shows
        // 1.5 as "1.50".
        QTest::newRow("so lote") << S("N") << S("S") << 0 << S("1.5") << S("1.50") << QString();
        QTest::newRow("iguais") << S("S") << S("S") << 2 << S("2") << S("2.00") << QString();
        QTest::newRow("grade maior")
            << S("S") << S("S") << 2 << S("1") << S("0.50")
            << S("Quantidade devolvida na Grade é superior que á do Lote, Verifique!");
        QTest::newRow("lote maior") << S("S") << S("S") << 1 << S("2") << S("0.50")
                                    << S("Quantiade devolvida no Lote é superior que á da Grade, Verifique!");
        // With nothing returned in either breakdown, the line's quantity is kept rather than set
        // to zero.
        QTest::newRow("nada devolvido") << S("S") << S("S") << 0 << QString() << S("0.50") << QString();
    }
    void somas() {
        QFETCH(QString, grade);
        QFETCH(QString, lote);
        QFETCH(int, devGrade);
        QFETCH(QString, devLote);
        QFETCH(QString, qtdLinha);
        QFETCH(QString, aviso);
        const auto l = linha("S", "N", grade.toLatin1().constData(), lote.toLatin1().constData());
        // No sum in the table gives 0.5, so a line that was skipped can be told from one that was
        // written.
        c().exec(S("update vendas2 set qtd_devolvida = 0.5 where pk = :p"), {{S("p"), l.pk}});
        // The locals grade and lote hide the helpers of the same name, hence this->. Both rows are
        // stored even when the line's flag is "N", but the unused kind carries no returned
        // quantity.
        this->grade(l, 2, devGrade ? QVariant(devGrade) : QVariant());
        this->lote(l, "2", devLote.isEmpty() ? QVariant() : V(devLote.toLatin1().constData()));
        TFrmManutencaoVendas2 f(c(), {l.numero, S("S"), S("V"), S("ANA"), std::nullopt}, {});
        f.show();
        QCOMPARE(f.grade->isEnabled(), grade == u"S");
        QCOMPARE(f.lote->isEnabled(), lote == u"S");
        test::ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expect(aviso);
        f.verifica_qtd_devolvidas();
        CONFERE(p);
        QCOMPARE(c().exec(S("select qtd_devolvida from vendas2 where pk = :p"), {{S("p"), l.pk}}).text(0, 0),
                 qtdLinha);
        // The window keeps the size/colour sum even when it warned and left the line unchanged. A
        // line without that breakdown leaves it at the default Decimal.
        QCOMPARE(f.qtd_devolvida_grade, grade == u"S" ? Decimal::fromInt(devGrade) : Decimal());
    }

    // From the items window: the dialog of the focused line, and its sums after it closes.
    void pelaJanela() {
        const auto l = linha("S", "N", "S", "N");
        grade(l, 2);
        TFrmManutencaoVendas2 f(c(), {l.numero, S("S"), S("V"), S("ANA"), std::nullopt}, {});
        f.show();
        // Must be queued before the key press, because F5 opens a modal dialog and keyClick does
        // not return until it closes. The timer fires inside the dialog's own event loop, and
        // without the close() there the test would wait forever.
        QTimer::singleShot(0, [] {
            auto* g = qobject_cast<TFrmManutencaoVendasProdutoGrade*>(QApplication::activeModalWidget());
            QVERIFY(g);
            g->qtd_devolvida->setText(S("2"));
            g->qtd_devolvidaChange();
            g->close();
        });
        QTest::keyClick(&f, Qt::Key_F5);
        QVERIFY(!FrmManutencaoVendasProdutoGrade);
        // The dialog itself stored the 2 only in vendas_grade; the line has it because the window
        // summed the breakdown after the dialog closed.
        QCOMPARE(c().exec(S("select qtd_devolvida from vendas2 where pk = :p"), {{S("p"), l.pk}}).text(0, 0),
                 S("2.00"));
        // With no line at all the dialogs are not opened.
        c().exec(S("delete from vendas_grade where vendas2_pk = :p"), {{S("p"), l.pk}});
        // Deleted after its breakdown row, which refers to it through vendas2_pk.
        c().exec(S("delete from vendas2 where pk = :p"), {{S("p"), l.pk}});
        // The rows were deleted behind the window's back, so it must read again before it knows
        // that no line is left.
        f.Releia();
        test::ScriptedPrompts p;
        p.expect(S("Nenhum produto selecionado, impossivel continuar!"));
        f.gradeClick();
        CONFERE(p);
    }
};

// The dialogs are widgets and need the QApplication this macro creates, so the guiless variant
// would not do.
QTEST_MAIN(TstDecomposicaoVenda)
#include "tst_decomposicaovenda.moc"
