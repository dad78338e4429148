/*
 * Tests the window for choosing one of a product's price lists, using a product with two lists and
 * another with none. LeTabelasPrecoProduto supplies the rows, LinhaTabelaPreco turns one of them
 * into a result, and EscolheTabelaPreco gives the same kind of result from a modal window. Because
 * a modal call blocks, each test queues its step with NoDialogo beforehand; the step runs while
 * the window is open, closes it, and leaves what it saw in local variables for the checks
 * afterwards. The last test opens the same window from the price lookup, just for viewing.
 */
#include "catalogue/uFrmConsultaPrecoProdutos.h"
#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/ui/ResultModel.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;

// Lets a test data column hold a function: addColumn and QFETCH need its type registered with Qt's
// meta types.
Q_DECLARE_METATYPE(std::function<void(TFrmTabelaPrecos&)>)

class TstTabelaPrecos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and valid only while that database exists.
    db::Connection* c = nullptr;

    // Runs `passo` on the picker once it is shown modally.
    static void NoDialogo(std::function<void(TFrmTabelaPrecos&)> passo) {
        // The timer fires once an event loop runs, which is the one of the modal window, so this
        // must be called before the window is opened. The step is copied into the timer, but
        // variables it captures by reference must live until the modal call returns.
        QTimer::singleShot(0, [passo] {
            auto* d = qobject_cast<TFrmTabelaPrecos*>(QApplication::activeModalWidget());
            QVERIFY(d);
            // The global pointer has to name the open window; the tests check that it is null
            // again once the window is gone.
            QCOMPARE(FrmTabelaPrecos.data(), d);
            passo(*d);
        });
    }
    static void Linha(TFrmTabelaPrecos& d, int linha) {
        d.GridEntrad2->setCurrentIndex(d.GridEntrad2->model()->index(linha, 0));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The two columns are added only where they are absent. Product 1 gets two lists that
        // differ in price, quantity and commission, so any of those values tells which list was
        // taken; product 2 gets none.
        c->execBatch(QStringLiteral(
            "alter table nome_tabela_preco add column if not exists comissao numeric(14,2) default 0;"
            "alter table tabela_preco_produtos add column if not exists qtd numeric(14,2);"
            "insert into produtos (codigo, nome, preco_vista, ativo, usa_tabela_preco) values "
            "(1, 'ARROZ', 20, true, 'S'), (2, 'FEIJAO', 8, true, 'S');"
            "insert into nome_tabela_preco (nome, comissao) values ('VAREJO', 2.5), ('ATACADO', 1);"
            "insert into tabela_preco_produtos (codigo_produto, tabela, preco, qtd) values "
            "(1, 'VAREJO', 19.90, 1), (1, 'ATACADO', 17.50, 10)"));
    }
    void cleanup() {
        // Cleared before its owner is destroyed, so it does not point at a dead connection.
        c = nullptr;
        tdb.reset();
    }

    // The row read back: nothing to stand on, refused, or the list with its price, quantity and
    // commission.
    void linhaLidaDeVolta() {
        ui::ResultModel m;
        // Watches the model during the test and reports a breach of Qt's model rules as a test
        // failure.
        QAbstractItemModelTester t(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setResult(LeTabelasPrecoProduto(*c, 1));
        QCOMPARE(m.rowCount(), 2);
        // Without a current row the index is -1, and 2 is one past the last row. Both count as
        // having no list, even with the choice confirmed.
        QCOMPARE(LinhaTabelaPreco(m, -1, true).resultado, TResultadoTabelaPreco::SemTabelas);
        QCOMPARE(LinhaTabelaPreco(m, 2, true).resultado, TResultadoTabelaPreco::SemTabelas);
        // Row 0 exists, but false says the user did not confirm, so the result is a refusal.
        QCOMPARE(LinhaTabelaPreco(m, 0, false).resultado, TResultadoTabelaPreco::Recusada);
        // The order of the lists is not assumed; the row is looked up by name.
        const int atacado =
            m.text(0, m.fieldIndex(QStringLiteral("tabela"))) == QLatin1String("ATACADO") ? 0 : 1;
        const TTabelaPrecoEscolhida e = LinhaTabelaPreco(m, atacado, true);
        QCOMPARE(e.resultado, TResultadoTabelaPreco::Escolhida);
        QCOMPARE(e.tabela, QStringLiteral("ATACADO"));
        QCOMPARE(e.preco, Decimal::parse(QStringLiteral("17.50")));
        QCOMPARE(e.qtd, Decimal::parse(QStringLiteral("10")));
        // The commission is stored with the list's name, not with the product's price, so the rows
        // read must combine both tables.
        QCOMPARE(e.comissao, Decimal::parse(QStringLiteral("1")));
        // A product without lists shows nothing.
        test::ScriptedPrompts p;
        // No step is queued here, as the call must return by itself without opening a window that
        // somebody would have to close.
        QCOMPARE(EscolheTabelaPreco(nullptr, *c, 2).resultado, TResultadoTabelaPreco::SemTabelas);
        QVERIFY(!FrmTabelaPrecos);
        CONFERE(p);
    }

    // Every way out but Cancelar takes the focused list.
    void saidas_data() {
        QTest::addColumn<std::function<void(TFrmTabelaPrecos&)>>("sair");
        QTest::addColumn<bool>("escolhida");
        QTest::newRow("Confirmar") << std::function<void(TFrmTabelaPrecos&)>([](TFrmTabelaPrecos& d) {
            d.Confirmar->click();
        }) << true;
        // Esc would normally reject a dialog; in this window it takes the focused list, just like
        // Confirmar.
        QTest::newRow("Esc") << std::function<void(TFrmTabelaPrecos&)>([](TFrmTabelaPrecos& d) {
            QTest::keyClick(d.GridEntrad2, Qt::Key_Escape);
        }) << true;
        QTest::newRow("fechar a janela")
            << std::function<void(TFrmTabelaPrecos&)>([](TFrmTabelaPrecos& d) { d.close(); }) << true;
        QTest::newRow("duplo clique") << std::function<void(TFrmTabelaPrecos&)>([](TFrmTabelaPrecos& d) {
            // The centre of the current row, in viewport coordinates, makes the double click land
            // on the row that saidas focused and not on another one.
            const QModelIndex i = d.GridEntrad2->currentIndex();
            const QPoint centro = d.GridEntrad2->visualRect(i).center();
            QTest::mouseClick(d.GridEntrad2->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(d.GridEntrad2->viewport(), Qt::LeftButton, {}, centro);
        }) << true;
        QTest::newRow("Cancelar") << std::function<void(TFrmTabelaPrecos&)>([](TFrmTabelaPrecos& d) {
            d.Cancelar->click();
        }) << false;
    }
    void saidas() {
        QFETCH(std::function<void(TFrmTabelaPrecos&)>, sair);
        QFETCH(bool, escolhida);
        test::ScriptedPrompts p;
        QString focada;
        bool aberta = false;
        NoDialogo([&](TFrmTabelaPrecos& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Lista de Preços"));
            QCOMPARE(d.Label1->text(), QStringLiteral("Selecione o preço desejado"));
            QVERIFY(d.Panel->isVisible());
            // In this mode the window asks for a choice, so the flag is set and the panel shows;
            // the viewer test below expects the panel hidden.
            QVERIFY(d.Confirma);
            auto* m = d.GridEntrad2->model();
            // The commission is part of the result but has no column of its own on screen.
            QCOMPARE(m->columnCount(), 3);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tabela"));
            QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Preço"));
            QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("QTD"));
            QCOMPARE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
            // Takes the second row, so that a result always read from the first one would be
            // noticed.
            Linha(d, 1);
            // Remembers the name shown, since the order of the lists is not fixed; the result is
            // compared with it after closing.
            focada = m->index(1, 0).data().toString();
            sair(d);
            // A way out that did not close the picker fails the row instead of blocking it.
            aberta = d.isVisible();
            if (aberta)
                d.reject();
        });
        // Blocks until the queued step has closed the window, so aberta and focada are filled in
        // when it returns.
        const TTabelaPrecoEscolhida e = EscolheTabelaPreco(nullptr, *c, 1);
        QVERIFY(!aberta);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!FrmTabelaPrecos);
        if (escolhida) {
            QCOMPARE(e.resultado, TResultadoTabelaPreco::Escolhida);
            QCOMPARE(e.tabela, focada);
            QCOMPARE(e.preco, Decimal::parse(focada == QLatin1String("VAREJO") ? QStringLiteral("19.90")
                                                                               : QStringLiteral("17.50")));
        } else {
            QCOMPARE(e.resultado, TResultadoTabelaPreco::Recusada);
        }
        CONFERE(p);
    }

    // The price lookup's double click shows the product's lists without the buttons.
    void visualizadorDaConsulta() {
        test::ScriptedPrompts p;
        TFrmConsultaPrecoProdutos w(nullptr, c);
        // With this hook emptied, the double click still has to open the list window by itself.
        TFrmConsultaPrecoProdutos::AbreTabelaPreco() = {};
        w.show();
        w.Busca->pesquisar_por->setFocus();
        // Searching for code 1 must leave a single product, the one with two lists, for the double
        // click to act on.
        QTest::keyClicks(w.Busca->pesquisar_por, QStringLiteral("1"));
        QTest::keyClick(w.Busca->pesquisar_por, Qt::Key_Return);
        QCOMPARE(w.Busca->Produtos->rowCount(), 1);
        bool visto = false;
        NoDialogo([&](TFrmTabelaPrecos& d) {
            visto = true;
            QVERIFY(!d.Panel->isVisible());
            auto* m = d.GridEntrad2->model();
            QAbstractItemModelTester t(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(m->rowCount(), 2);
            QCOMPARE(m->columnCount(), 3);
            QStringList tabelas{m->index(0, 0).data().toString(), m->index(1, 0).data().toString()};
            QStringList precos;
            // The model holds the plain price and the column's delegate turns it into money, so
            // the text has to be asked from the delegate.
            for (int i = 0; i < 2; ++i)
                precos << static_cast<QStyledItemDelegate*>(d.GridEntrad2->itemDelegateForColumn(1))
                              ->displayText(m->index(i, 1).data(), QLocale());
            // Brings the prices into ATACADO, VAREJO order. This must happen before the names are
            // sorted, because afterwards they no longer tell how the rows lay.
            if (tabelas.first() != QLatin1String("ATACADO"))
                std::swap(precos[0], precos[1]);
            // "Preço" is money in the viewer too.
            QCOMPARE(precos, (QStringList{QStringLiteral("R$ 17,50"), QStringLiteral("R$ 19,90")}));
            tabelas.sort();
            QCOMPARE(tabelas, (QStringList{QStringLiteral("ATACADO"), QStringLiteral("VAREJO")}));
            // Closes the window; otherwise gradeDblClick below would not return.
            QTest::keyClick(d.GridEntrad2, Qt::Key_Escape);
        });
        w.gradeDblClick();
        // Shows that the step really ran; if it had not, none of its checks would have been made.
        QVERIFY(visto);
        QVERIFY(!FrmTabelaPrecos);
        CONFERE(p);
    }
};

// These tests show real windows and send them keys and clicks, so they need a full QApplication.
QTEST_MAIN(TstTabelaPrecos)
#include "tst_tabelaprecos.moc"
