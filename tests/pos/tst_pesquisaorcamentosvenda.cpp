/*
 * Opens the modal search of a customer's open quotes for a sale, and checks the query that picks
 * those quotes. Each test works on its own database with the clock held at 20 March 2026, 10:00,
 * and inserts its quotes first. The dialog call blocks, so a test queues its clicks and checks
 * with NoDialogo beforehand and the dialog's own event loop runs them. The choice comes back
 * twice, as the return value and in the number passed by reference.
 */
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "pos/uFrmPesquisaOrcamentosVenda.h"
#include "shell/FiltroGrade.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;

class TstPesquisaOrcamentosVenda : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only between init and cleanup.
    db::Connection* c = nullptr;
    const QDate hoje{2026, 3, 20};

    // A quote of customer 7 issued `dias` days ago with `validade` days of price validity.
    void orcamento(int numero, int dias, int validade, const char* lancado = "S", const char* venda = "N",
                   int cliente = 7) {
        // The issue date counts back from hoje: 10 days and 15 of validity mean issued on 10
        // March, good through the 25th. The name and totals are the same for each quote, and
        // operador relies on 110 as the credit total.
        c->exec(QStringLiteral(
                    "insert into orcamentos1 (numero, emissao, codigo_cliente, nome_cliente, total_vista, "
                    "total_prazo, qtd_dias_validade_precos, lancado, venda) values "
                    "(:n, :e, :c, 'MARIA', 100.50, 110, :v, :l, :vd)"),
                {{QStringLiteral("n"), numero},
                 {QStringLiteral("e"), hoje.addDays(-dias)},
                 {QStringLiteral("c"), cliente},
                 {QStringLiteral("v"), validade},
                 {QStringLiteral("l"), QLatin1String(lancado)},
                 {QStringLiteral("vd"), QLatin1String(venda)}});
    }
    // Must be called before the dialog opens. The zero timer fires once the modal loop runs, and
    // passo is captured by copy because this function has returned by then.
    static void NoDialogo(std::function<void(TfrmPesquisaOrcamentosVEnda&)> passo) {
        QTimer::singleShot(0, [passo] {
            auto* d = qobject_cast<TfrmPesquisaOrcamentosVEnda*>(QApplication::activeModalWidget());
            QVERIFY(d);
            passo(*d);
            // A step that leaves the dialog open, also by a failed check that returns early, would
            // block the test for good.
            if (d->isVisible())
                d->reject();
        });
    }

private Q_SLOTS:
    void init() {
        // PesquisaOrcamentosVenda takes no date, so the day is pinned through the clock.
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->exec(QStringLiteral("insert into clientes (codigo, nome) values (7, 'MARIA'), (8, 'JOSE')"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
        Clock::release();
    }

    // Listed: booked, not sold, of the customer, still valid (the last valid day included).
    void filtro() {
        // Each quote left out breaks one condition: 1 ran out on the 17th, 4 is not booked, 5 is
        // sold, 6 belongs to customer 8. Quote 3 ends on the 20th itself and stays.
        orcamento(1, 10, 7);
        orcamento(2, 10, 15);
        orcamento(3, 10, 10);
        orcamento(4, 0, 0, "N");
        orcamento(5, 0, 0, "S", "S");
        orcamento(6, 0, 5, "S", "N", 8);
        const db::Result r = pos::LeOrcamentosAbertos(*c, 7, hoje);
        QList<qint64> numeros;
        for (int i = 0; i < r.rows(); ++i)
            numeros << r.text(i, 0).toLongLong();
        QCOMPARE(numeros, (QList<qint64>{2, 3}));
    }

    // A double click hands the quote over; Esc hands none.
    void escolha() {
        orcamento(2, 10, 15);
        orcamento(3, 1, 15);
        test::ScriptedPrompts p;
        int numero = -1;
        NoDialogo([](TfrmPesquisaOrcamentosVEnda& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa de Orçamentos"));
            QCOMPARE(d.lblNomeCliente->text(), QStringLiteral("MARIA"));
            QAbstractItemModelTester t(d.orcamentos, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(d.orcamentos->rowCount(), 2);
            QCOMPARE(d.orcamentos->headerData(2, Qt::Horizontal).toString(), QStringLiteral("EMISSÃO"));
            QVERIFY(!d.fechou);
            const QPoint centro = d.GridTmpOrcamentos2->visualRect(d.orcamentos->index(1, 0)).center();
            // The view takes a double click only on the index last pressed, so a plain click goes
            // first.
            QTest::mouseClick(d.GridTmpOrcamentos2->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(d.GridTmpOrcamentos2->viewport(), Qt::LeftButton, {}, centro);
        });
        QCOMPARE(PesquisaOrcamentosVenda(nullptr, *c, 7, QStringLiteral("MARIA"), numero), 3);
        QCOMPARE(numero, 3);
        // numero still holds 3 here, so the 0 checked below proves that Esc resets it.
        NoDialogo(
            [](TfrmPesquisaOrcamentosVEnda& d) { QTest::keyClick(d.GridTmpOrcamentos2, Qt::Key_Escape); });
        QCOMPARE(PesquisaOrcamentosVenda(nullptr, *c, 7, QStringLiteral("MARIA"), numero), 0);
        QCOMPARE(numero, 0);
        QVERIFY(!frmPesquisaOrcamentosVEnda);
        CONFERE(p);
    }

    // The operator filters the rows and hides columns; the totals read as money.
    void operador() {
        orcamento(2, 10, 15);
        orcamento(3, 1, 15);
        c->exec(QStringLiteral("update orcamentos1 set total_vista = 1234.5 where numero = 3"));
        test::ScriptedPrompts p;
        int numero = -1;
        NoDialogo([](TfrmPesquisaOrcamentosVEnda& d) {
            QTableView* g = d.GridTmpOrcamentos2;
            // Gives the text as the column's delegate shows it, not the raw model value. Call it
            // only for columns with a delegate of their own, since the pointer is not checked.
            auto moeda = [g](int linha, int coluna) {
                const QModelIndex i = g->model()->index(linha, coluna);
                return static_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(coluna))
                    ->displayText(i.data(), QLocale());
            };
            QCOMPARE(moeda(1, 3), QStringLiteral("R$ 1.234,50"));
            QCOMPARE(moeda(0, 4), QStringLiteral("R$ 110,00"));
            QTest::keyClicks(d.filtro, QStringLiteral("1234"));
            QCOMPARE(d.Filtro->LinhasVisiveis(), 1);
            // The filter hides rows and does not remove them, so quote 3 keeps row 1.
            QVERIFY(g->isRowHidden(0));
            QCOMPARE(g->currentIndex().row(), 1);
            // The only match is in a hidden column: nothing left to choose.
            d.Filtro->MostraColuna(3, false);
            QVERIFY(g->isColumnHidden(3));
            QCOMPARE(d.Filtro->LinhasVisiveis(), 0);
            d.Filtro->MostraColuna(3, true);
            QCOMPARE(d.Filtro->LinhasVisiveis(), 1);
            for (int col = 0; col < 5; ++col)
                d.Filtro->MostraColuna(col, false);
            QVERIFY(!g->isColumnHidden(4)); // the last one stays
            for (int col = 0; col < 5; ++col)
                d.Filtro->MostraColuna(col, true);
            // Lets the pending layout of the columns shown again settle, so the cell's rectangle
            // is the one the click will hit.
            QApplication::processEvents();
            const QRect celula = g->visualRect(g->model()->index(1, 0));
            QVERIFY(!celula.isEmpty());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celula.center());
        });
        QCOMPARE(PesquisaOrcamentosVenda(nullptr, *c, 7, QStringLiteral("MARIA"), numero), 3);
        CONFERE(p);
    }
};

QTEST_MAIN(TstPesquisaOrcamentosVenda)
#include "tst_pesquisaorcamentosvenda.moc"
