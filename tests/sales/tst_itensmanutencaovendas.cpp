/*
 * Checks the rules for the lines of a sale and then the window that edits them, against one test
 * database kept for the whole run. The rule tests are table-driven and call the sales functions
 * directly, without a window. The window tests store a sale, open the window on it, write cells
 * through the grid's model or send keys, and then read vendas2 back as text to see what was really
 * saved. Products are inserted once and shared, so a change one test makes to a product is seen by
 * the tests declared after it, which Qt Test runs in declaration order.
 */
#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/ui/ResultModel.h"
#include "sales/ItensManutencaoVendas.h"
#include "sales/uFrmManutencaoVendas2.h"
#include "tests/support/LinhasTexto.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"
#include "tests/support/VendaLancada.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {
// Takes the number as text so that values such as 1.005 reach the rounding tests exactly, without
// passing through a binary double.
Decimal Dec(const QString& v) {
    return Decimal::fromString(v);
}
// Runs `passo` on the price-list picker once it is shown modally.
void NoPicker(std::function<void(TFrmTabelaPrecos&)> passo) {
    // The modal picker blocks the call that opens it, so this must be called before the action
    // under test. The zero timer then fires inside the picker's own event loop. The step is
    // captured by value because it runs after this function has returned. If another window, or
    // none, is modal at that moment, nothing is done.
    QTimer::singleShot(0, [passo] {
        if (auto* d = qobject_cast<TFrmTabelaPrecos*>(QApplication::activeModalWidget()))
            passo(*d);
    });
}
} // namespace

// The items of a stored sale: the line total, permissions and buttons as rules, and the window
// as a clerk uses it.
class TstItensManutencaoVendas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between initTestCase, which creates the database, and cleanupTestCase, which
    // drops it.
    db::Connection& c() { return tdb->conn(); }

    // Stores a sale with the given header flags and lines, and returns the number that the other
    // helpers use as vendas2.numero.
    qint64 venda(const char* lancado, const char* tipo, const QList<QVariantMap>& itens) {
        test::VendaLancada v;
        v.cabecalho = {{S("lancado"), S(lancado)}, {S("tipo"), S(tipo)}, {S("nome_cliente"), S("ANA")}};
        v.itens = itens;
        return test::LancaVendaTeste(c(), v);
    }
    // Reads the sale's lines back from the database, not from the window. Columns are joined by
    // '|' and lines by ';', and a null shows as empty text, so a line without a product reads
    // "||0.00|" for code, name, price and cost. Ordering by pk gives a stable line order.
    QString linhas(qint64 n,
                   const char* colunas = "codigo_produto, nome_produto, un, valor_un, qtd, valor_total, "
                                         "custo_un, aliquota") {
        return test::LinhasComoTexto(
            c(), S("select %1 from vendas2 where numero = :n order by pk").arg(QLatin1String(colunas)),
            {{S("n"), n}});
    }
    // Opens the window on a stored sale. The caller passes lancado and tipo again, and they should
    // match what venda stored, since the window receives them as arguments here.
    std::unique_ptr<TFrmManutencaoVendas2> janela(qint64 n, const char* lancado, const char* tipo = "V",
                                                  bool bloqVU = false, const char* modo = "A") {
        auto f = std::make_unique<TFrmManutencaoVendas2>(
            c(), TFrmManutencaoVendas2::Venda{n, S(lancado), S(tipo), S("ANA"), std::nullopt},
            TFrmManutencaoVendas2::Parametros{1, S(modo), bloqVU, false});
        f->show();
        // Key events and focusWidget depend on the window being active, so activation is awaited
        // before the test goes on.
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        return f;
    }
    // Finds the column by field name, so the tests do not depend on the grid's column order. A
    // field that is not in the grid also gives false, the same answer as a closed cell.
    bool abre(TFrmManutencaoVendas2& f, int linha, const char* campo) {
        QAbstractItemModel* m = f.GridVendas2->model();
        for (int col = 0; col < m->columnCount(); ++col)
            if (f.Vendas2->columns().value(col).field == QLatin1String(campo))
                return m->flags(m->index(linha, col)) & Qt::ItemIsEditable;
        return false;
    }
    // Writes through the model as a cell editor would on commit, without opening one. The result
    // is setData's own: true does not mean the value was stored, since refused input such as
    // "três" also returns true after its message.
    bool grava(TFrmManutencaoVendas2& f, int linha, const char* campo, const QString& valor) {
        QAbstractItemModel* m = f.GridVendas2->model();
        for (int col = 0; col < m->columnCount(); ++col)
            if (f.Vendas2->columns().value(col).field == QLatin1String(campo)) {
                const bool ok = m->setData(m->index(linha, col), valor);
                // Lets work the edit has queued run before the caller looks at the database or the
                // window.
                QCoreApplication::processEvents();
                return ok;
            }
        return false;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // Each product covers one pricing case. 101 has different cash and credit prices, so the
        // sale type shows in the result; 102 is sold by price list and has one; 103 is marked for
        // price lists but has none; 104 is plain; 200 is a kit holding two of 104.
        test::InsereProdutoVenda(
            c(), 101, S("CANETA"),
            {{S("preco_vista"), V("3.333")}, {S("preco_prazo"), 4}, {S("aliquota"), S("T1")}});
        test::InsereProdutoVenda(c(), 102, S("CADERNO"), {{S("usa_tabela_preco"), S("S")}, {S("custo"), 7}});
        test::InsereTabelaPrecoProduto(c(), 102, S("ATACADO"), 9, 12);
        test::InsereProdutoVenda(c(), 103, S("LAPIS"), {{S("usa_tabela_preco"), S("S")}});
        test::InsereProdutoVenda(c(), 104, S("BORRACHA"));
        test::InsereKit(c(), 200, S("KIT ESCOLAR"), {{104, S("BORRACHA"), 2, {}, {}, {}}});
    }
    void cleanupTestCase() { tdb.reset(); }

    void totalLinha_data() {
        QTest::addColumn<QString>("valorUn");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("total"); // empty: left as it was
        QTest::newRow("arredonda") << S("3.333") << S("3") << S("A") << S("10.00");
        QTest::newRow("trunca") << S("3.333") << S("3") << S("T") << S("9.99");
        // Exact halves go to the even cent: 1.005 lies between 1.00 and 1.01 and gives 1.00, while
        // 1.015 in the next row gives 1.02. Rounding halves up would give 1.01 in this row.
        QTest::newRow("meio centavo ao par") << S("1.005") << S("1") << S("A") << S("1.00");
        QTest::newRow("meio centavo ao par acima") << S("1.015") << S("1") << S("A") << S("1.02");
        // In binary floating point 0.29 * 100 falls just below 29, and truncating it would give
        // 28.99; the decimal product is exactly 29.00.
        QTest::newRow("trunca sem passar por texto") << S("0.29") << S("100") << S("T") << S("29.00");
        // Truncation goes towards zero, so -3.339 becomes -3.33 and not -3.34.
        QTest::newRow("trunca negativo") << S("-3.339") << S("1") << S("T") << S("-3.33");
        QTest::newRow("outro modo") << S("3.333") << S("3") << S("X") << QString();
    }
    void totalLinha() {
        QFETCH(QString, valorUn);
        QFETCH(QString, qtd);
        QFETCH(QString, modo);
        QFETCH(QString, total);
        const auto t = sales::TotalLinhaItem(Dec(valorUn), Dec(qtd), modo);
        // An unknown mode returns no value, which is turned into an empty string here to match the
        // "outro modo" row.
        QCOMPARE(t ? t->rescaled(2).toString() : QString(), total);
    }

    // Which cells open: on a booked sale only the returned quantity of a line not returned; on a
    // sale not booked everything but the returned quantity's neighbours that never open, and the
    // unit price only when prices may change.
    void permissoes_data() {
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("devolvido");
        QTest::addColumn<bool>("bloqVU");
        QTest::addColumn<QString>("abertas");
        QTest::newRow("lancada") << S("S") << S("N") << false << S("qtd_devolvida");
        QTest::newRow("lancada devolvida") << S("S") << S("S") << false << QString();
        QTest::newRow("nao lancada") << S("N") << S("N") << false
                                     << S("codigo_produto valor_un qtd desconto qtd_devolvida data_devolucao "
                                          "data_estornado");
        QTest::newRow("preco travado")
            << S("N") << S("N") << true
            << S("codigo_produto qtd desconto qtd_devolvida data_devolucao data_estornado");
    }
    void permissoes() {
        QFETCH(QString, lancado);
        QFETCH(QString, devolvido);
        QFETCH(bool, bloqVU);
        QFETCH(QString, abertas);
        QStringList l;
        // The open fields are joined in the order of this list, so the expected strings in
        // permissoes_data must name them in the same order.
        for (const char* campo : {"codigo_produto", "nome_produto", "un", "valor_un", "qtd", "desconto",
                                  "valor_total", "qtd_devolvida", "data_devolucao", "data_estornado"})
            if (sales::ColunaItemEditavel(S(campo), {lancado, devolvido, bloqVU}))
                l << S(campo);
        QCOMPARE(l.join(QLatin1Char(' ')), abertas);
    }

    // The buttons of a booked line, a returned one, a reversed one and a line of a sale not booked.
    void botoes_data() {
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("devolvido");
        QTest::addColumn<QString>("esperado"); // devolucao estorna imprime
        QTest::newRow("lancada") << S("S") << S("N") << S("1 0 0");
        QTest::newRow("devolvida") << S("S") << S("S") << S("0 1 1");
        // Reversing a return leaves devolvido at N, so the line comes in with the same inputs as
        // one never returned and may be returned again.
        QTest::newRow("estornada volta a ser devolvivel") << S("S") << S("N") << S("1 0 0");
        QTest::newRow("nao lancada") << S("N") << S("N") << S("0 0 0");
    }
    void botoes() {
        QFETCH(QString, lancado);
        QFETCH(QString, devolvido);
        QFETCH(QString, esperado);
        const sales::TBotoesItem b = sales::BotoesItem(lancado, devolvido, S("S"), S("N"));
        QCOMPARE(S("%1 %2 %3").arg(int(b.devolucao)).arg(int(b.estorna)).arg(int(b.imprime)), esperado);
        // With one of the last two flags S and the other N, lote is on and grade off, whatever the
        // state of the sale or the line.
        QVERIFY(b.lote && !b.grade);
    }

    // A booked sale: Incluir and Excluir off, only "QTD Dev." of lines not returned opens; the row
    // colours; the return buttons keep their state, disabled until the returns are installed; F8
    // does nothing.
    void lancada() {
        const qint64 n =
            venda("S", "V",
                  {{{S("codigo_produto"), 104}, {S("nome_produto"), S("borracha")}, {S("qtd"), 2}},
                   {{S("codigo_produto"), 104}, {S("devolvido"), S("S")}, {S("qtd"), 1}},
                   {{S("codigo_produto"), 104}, {S("estornado"), S("S")}, {S("devolvido"), S("N")}}});
        auto f = janela(n, "S");
        // Watches the model for the rest of the test and fails it if a change breaks the item
        // model contract. Declared after the window so that it is destroyed first.
        QAbstractItemModelTester tester(f->GridVendas2->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f->windowTitle(), S("Manutenção De Vendas - Produtos"));
        QVERIFY(!f->incluir->isEnabled() && !f->excluir->isEnabled());
        QVERIFY(!f->imprime_devolucao->isVisible());
        QVERIFY(abre(*f, 0, "qtd_devolvida"));
        QVERIFY(!abre(*f, 1, "qtd_devolvida"));
        QVERIFY(!abre(*f, 0, "qtd") && !abre(*f, 0, "codigo_produto") && !abre(*f, 0, "valor_un"));
        QAbstractItemModel* m = f->GridVendas2->model();
        // The name was given in lower case to the sale and is read from the model in upper case.
        QCOMPARE(m->data(m->index(0, 1)).toString(), S("BORRACHA"));
        QCOMPARE(m->data(m->index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QCOMPARE(m->data(m->index(2, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(m->data(m->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::yellow));
        QVERIFY(m->data(m->index(2, 0), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
        f->GridVendas2->setCurrentIndex(m->index(1, 0));
        // The "estado" property holds what the rules say about the button, apart from whether it
        // can be clicked. Here the rule allows the reversal, but the button stays disabled because
        // no operation is installed yet.
        QCOMPARE(f->Estorna_Devolucao->property("estado").toBool(), true);
        QVERIFY(!f->Estorna_Devolucao->isEnabled());
        f->GridVendas2->setCurrentIndex(m->index(0, 0));
        QCOMPARE(f->devolucao->property("estado").toBool(), true);
        QCOMPARE(f->Estorna_Devolucao->property("estado").toBool(), false);
        // The returned quantity typed, and one that is not a number.
        QVERIFY(grava(*f, 0, "qtd_devolvida", S("1,5")));
        // The typed decimal comma is accepted and stored as 1.50. Only the first line is compared,
        // as the other two were not edited.
        QCOMPARE(linhas(n, "qtd_devolvida").section(QLatin1Char(';'), 0, 0), S("1.50"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Valor Inválido !"));
            grava(*f, 0, "qtd_devolvida", S("x"));
            CONFERE(p);
        }
        int estornos = 0;
        OperacoesItensVenda().Estorna_Devolucao = [&](TFrmManutencaoVendas2&) { ++estornos; };
        // The window does not notice the newly installed operation by itself; this call makes it
        // work out the enabled buttons again.
        f->HabilitaBotoes();
        f->GridVendas2->setCurrentIndex(m->index(1, 0));
        QVERIFY(f->Estorna_Devolucao->isEnabled());
        // Pressed on the returned line with the button enabled, so the count would rise if F8 were
        // wired to the reversal.
        QTest::keyClick(f.get(), Qt::Key_F8);
        QCOMPARE(estornos, 0);
        // OperacoesItensVenda keeps its value between tests, and the lambda refers to the local
        // estornos, so it must be removed before this function ends.
        OperacoesItensVenda().Estorna_Devolucao = nullptr;
    }

    // Typed codes: the price of the sale's type, the price list chosen or cancelled, a product
    // with lists but none for it, an unknown code, and the unit price locked.
    void codigoDigitado() {
        const qint64 n = venda("N", "P", {{{S("qtd"), 1}}});
        auto f = janela(n, "N", "P", true);
        QVERIFY(!abre(*f, 0, "valor_un"));
        QVERIFY(grava(*f, 0, "codigo_produto", S("101")));
        // The sale is of type P, so 101 takes its credit price 4.00 and not the cash price 3.333.
        // The locked unit price stops typing in that cell, but not the price that comes with the
        // product.
        QCOMPARE(linhas(n), S("101|CANETA|UN|4.00|1.00|4.00|5.00|T1"));

        // The list chosen: its price and quantity.
        NoPicker([](TFrmTabelaPrecos& d) { d.Confirmar->click(); });
        QVERIFY(grava(*f, 0, "codigo_produto", S("102")));
        // The list gives both price 9 and quantity 12, replacing the previous quantity of 1, and
        // the total is 9 * 12 = 108.00.
        QCOMPARE(linhas(n), S("102|CADERNO|UN|9.00|12.00|108.00|7.00|T1"));

        // Cancelled: price and quantity stay, cost, tax code and total follow the product.
        c().exec(S("update vendas2 set valor_un = 2, qtd = 3 where numero = :n"), {{S("n"), n}});
        // This stays in the shared database after the test: pesquisa, which runs later, expects F
        // for product 102.
        c().exec(S("update produtos set aliquota = 'F' where codigo = 102"));
        // The updates above went straight to the database, so the window has to reload before the
        // next edit.
        f->Releia();
        NoPicker([](TFrmTabelaPrecos& d) { d.Cancelar->click(); });
        QVERIFY(grava(*f, 0, "codigo_produto", S("102")));
        QCOMPARE(linhas(n), S("102|CADERNO|UN|2.00|3.00|6.00|7.00|F"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar"));
            QVERIFY(grava(*f, 0, "codigo_produto", S("103")));
            CONFERE(p);
        }
        // The line is kept but emptied: code, name and cost become null and the price zero.
        QCOMPARE(linhas(n, "codigo_produto, nome_produto, valor_un, custo_un"), S("||0.00|"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            QVERIFY(grava(*f, 0, "codigo_produto", S("999")));
            CONFERE(p);
        }
        QVERIFY(f->CodigoNaoEncontrado);
        QCOMPARE(f->StatusBar0->text(), S("Tecle [F6] Para Pesquisar"));
        // Quantity and price typed: the total follows; text that is not a number changes nothing.
        QVERIFY(grava(*f, 0, "codigo_produto", S("101")));
        QVERIFY(grava(*f, 0, "qtd", S("3")));
        // Typing 101 again brought back the price of 4.00, so quantity 3 gives 12.00.
        QCOMPARE(linhas(n, "valor_total"), S("12.00"));
        test::ScriptedPrompts p;
        p.expect(S("Valor Inválido !"));
        QVERIFY(grava(*f, 0, "qtd", S("três")));
        CONFERE(p);
        QCOMPARE(linhas(n, "qtd, valor_total"), S("3.00|12.00"));
    }

    // The lookup fills the line from the product and never offers the price list.
    void pesquisa() {
        const qint64 n = venda("N", "V", {{{S("qtd"), 2}}});
        auto f = janela(n, "N");
        f->GridVendas2->setCurrentIndex(f->GridVendas2->model()->index(0, 0));
        // naPesquisa runs the first step, which opens the lookup, and applies the second to the
        // lookup window; its result tells whether the lookup was opened.
        const bool aberta = test::naPesquisa([&] { f->PesquisaProduto(); },
                                             [](TFrmPesquisaComum& j) {
                                                 QTest::keyClicks(j.ChavePesquisa, S("CADERNO"));
                                                 j.confirmar->click();
                                             });
        QVERIFY(aberta);
        QCoreApplication::processEvents();
        // 102 has a price list, so typing its code would open the picker; after the lookup no
        // modal window may be left waiting.
        QVERIFY(!QApplication::activeModalWidget());
        // The price is the product's own 10.00, not the list's 9.00, and the quantity of 2 already
        // on the line is kept, giving 20.00.
        QCOMPARE(linhas(n), S("102|CADERNO|UN|10.00|2.00|20.00|7.00|F"));
    }

    // Kits: the hint lists the components, or says there are none.
    void kit() {
        const qint64 n = venda("S", "V",
                               {{{S("codigo_produto"), 200}, {S("tipo"), S("K")}},
                                {{S("codigo_produto"), 200}, {S("tipo"), S("K")}},
                                {{S("codigo_produto"), 104}}});
        const db::Result pks =
            c().exec(S("select pk from vendas2 where numero = :n order by pk"), {{S("n"), n}});
        // Only the first line gets component rows. The second has the same kit product without
        // any, which shows that the hint is built from the line's rows in vendas2_kit and not from
        // the product's kit definition.
        test::InsereLinha(
            c(), S("vendas2_kit"),
            {{S("vendas2_pk"), pks.integer(0, 0).value()}, {S("codigo_produto"), 104}, {S("qtd"), 2}});
        test::InsereLinha(
            c(), S("vendas2_kit"),
            {{S("vendas2_pk"), pks.integer(0, 0).value()}, {S("codigo_produto"), 101}, {S("qtd"), 1}});
        auto f = janela(n, "S");
        QAbstractItemModel* m = f->GridVendas2->model();
        // 101 was inserted after 104 but is listed first, so the hint does not follow insertion
        // order. Each entry is code, name and quantity, separated by a carriage return.
        QCOMPARE(m->data(m->index(0, 1), Qt::ToolTipRole).toString(),
                 S("101 - CANETA - 1\r104 - BORRACHA - 2"));
        QCOMPARE(m->data(m->index(1, 1), Qt::ToolTipRole).toString(), S("Nenhum produto vinculado ao kit."));
        QVERIFY(!m->data(m->index(1, 1), Qt::DecorationRole).isNull());
        QVERIFY(!m->data(m->index(2, 1), Qt::ToolTipRole).isValid());
    }

    // Adding, deleting (with the line's kit, size/colour and lot rows), Esc while a cell is edited,
    // and closing with a line left without a product.
    void incluiExcluiFecha() {
        const qint64 n =
            venda("N", "V",
                  {{{S("codigo_produto"), 200}, {S("tipo"), S("K")}, {S("grade"), S("S")}, {S("qtd"), 1}}});
        const qint64 pk =
            c().exec(S("select pk from vendas2 where numero = :n"), {{S("n"), n}}).integer(0, 0).value();
        test::InsereLinha(c(), S("vendas2_kit"),
                          {{S("vendas2_pk"), pk}, {S("codigo_produto"), 104}, {S("qtd"), 2}});
        test::InsereLinha(
            c(), S("vendas_grade"),
            {{S("vendas2_pk"), pk}, {S("numero"), n}, {S("codigo_produto"), 200}, {S("qtd"), 1}});
        auto f = janela(n, "N");
        QVERIFY(f->grade->isEnabled() && !f->lote->isEnabled());
        // F2 adds a line, which is saved at once with quantity 1, and leaves a cell editor open
        // with the focus.
        QTest::keyClick(f->GridVendas2, Qt::Key_F2);
        QCOMPARE(f->Vendas2->rowCount(), 2);
        QCOMPARE(linhas(n, "qtd"), S("1.00;1.00"));
        // Esc closes the cell's editor, not the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(f->isVisible());
        f->GridVendas2->setCurrentIndex(f->GridVendas2->model()->index(0, 0));
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
            f->excluir->click();
            CONFERE(p);
        }
        // Adds the rows left in the three tables for the deleted line's pk, so a single zero
        // proves that none of them kept any.
        QCOMPARE(
            c().exec(S("select (select count(*) from vendas2_kit where vendas2_pk = :p) + (select count(*) "
                       "from vendas_grade where vendas2_pk = :p) + (select count(*) from vendas2 where pk = "
                       ":p)"),
                     {{S("p"), pk}})
                .text(0, 0),
            S("0"));
        // Only the line added with F2 is left and it has no product, so closing deletes it and the
        // sale ends without lines.
        QTest::keyClick(f->GridVendas2, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(linhas(n, "pk"), QString());
    }

    // Another station booked the sale meanwhile: nothing is written, "Venda Já Lançada !".
    void lancadaEmOutraEstacao() {
        const qint64 n = venda("N", "V", {{{S("codigo_produto"), 104}, {S("qtd"), 1}, {S("valor_un"), 10}}});
        auto f = janela(n, "N");
        // Changes the header behind the open window, which still holds the sale as not booked. The
        // edit below is refused only if the state is read again from the database when writing.
        c().exec(S("update vendas1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        test::ScriptedPrompts p;
        p.expect(S("Venda Já Lançada !"));
        QVERIFY(grava(*f, 0, "qtd", S("5")));
        CONFERE(p);
        QCOMPARE(linhas(n, "qtd"), S("1.00"));
        // After the refusal the window itself switches to the rules of a booked sale, without
        // being reopened.
        QVERIFY(!f->incluir->isEnabled());
        QVERIFY(!abre(*f, 0, "qtd"));
    }
};

// Provides main with a QApplication, needed for the widgets. The moc output is included after it
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstItensManutencaoVendas)
#include "tst_itensmanutencaovendas.moc"
