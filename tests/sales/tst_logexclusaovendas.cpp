/*
 * Checks the list of products deleted from sales, first through the query alone and then through
 * the window opened from the menu. One test window with its database serves all slots, and
 * initTestCase() fills it with four deletions on three days. The window test edits the two date
 * fields in a fixed sequence and counts the rows after each edit, so every step depends on the
 * dates left by the one before. It finishes by closing the windows and checking that the form's
 * global pointer is cleared.
 */
#include "platform/ui/ResultModel.h"
#include "sales/TelasManutencaoVendas.h"
#include "sales/uFrmLogExclusaoVendas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

using namespace tulvar;

// The viewer of the products deleted from sales, by the days chosen, from its menu item.
class TstLogExclusaoVendas : public QObject {
    Q_OBJECT

    void exclusao(qint64 produto, const QString& nome, const QDate& data) {
        // Station and user are the same for every deletion; the window test reads the station back
        // as "2" in the first column.
        test::InsereLinha(j->c(), QStringLiteral("logexclusoesvenda"),
                          {{QStringLiteral("codigo_produto"), produto},
                           {QStringLiteral("nome_produto"), nome},
                           {QStringLiteral("usuario"), QStringLiteral("Ana Caixa")},
                           {QStringLiteral("estacao"), 2},
                           {QStringLiteral("data"), data}});
    }
    std::unique_ptr<test::JanelaTeste> j;

private Q_SLOTS:
    void initTestCase() {
        j = std::make_unique<test::JanelaTeste>();
        for (qint64 p : {801, 802, 803})
            test::InsereProduto(j->c(), p, QStringLiteral("PRODUTO ") + QString::number(p));
        // Inserted out of order on purpose: 803 before 801 on the same day, and the later day
        // before the earlier ones. Insertion order can then not pass for the sort by day and
        // product.
        exclusao(803, QStringLiteral("PRODUTO 803"), QDate(2026, 3, 5));
        exclusao(801, QStringLiteral("PRODUTO 801"), QDate(2026, 3, 5));
        exclusao(802, QStringLiteral("PRODUTO 802"), QDate(2026, 3, 1));
        exclusao(801, QStringLiteral("PRODUTO 801"), QDate(2026, 2, 28));
    }
    void cleanupTestCase() { j.reset(); }

    // Both days included, by day and then product.
    void periodo() {
        // The bounds fall exactly on days with deletions, 1 and 5 March, so an exclusive bound
        // would lose rows. The one of 28 February stays out.
        const db::Result r = sales::LeExclusoesVenda(j->c(), QDate(2026, 3, 1), QDate(2026, 3, 5));
        QCOMPARE(r.rows(), 3);
        QCOMPARE(r.integer(0, QStringLiteral("codigo_produto")), 802);
        QCOMPARE(r.integer(1, QStringLiteral("codigo_produto")), 801);
        QCOMPARE(r.integer(2, QStringLiteral("codigo_produto")), 803);
        QCOMPARE(sales::LeExclusoesVenda(j->c(), QDate(2026, 3, 6), QDate(2026, 3, 9)).rows(), 0);
    }

    // The menu item opens one instance inside the main window, on today's deletions, with the
    // columns in their order.
    void tela() {
        // Done before the menu item is looked up, as the next check requires it to be enabled.
        RegistraTelasManutencaoVendas();
        QAction* item = j->acao(QStringLiteral("LogsExcluesdeVendas1"));
        QVERIFY(item && item->isEnabled());
        test::ScriptedPrompts p;
        item->trigger();
        TFrmLogExclusaoVendas* f = FrmLogExclusaoVendas;
        QVERIFY(f);
        QVERIFY(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        item->trigger();
        QCOMPARE(FrmLogExclusaoVendas, f);
        QCOMPARE(f->windowTitle(), QString::fromUtf8("Logs de Exclusões de Vendas"));
        QCOMPARE(f->Ini->text(), QStringLiteral("05/03/2026"));
        QCOMPARE(f->Fim->text(), QStringLiteral("05/03/2026"));
        // Stays attached for the rest of the slot, so each reload caused by a date change is
        // checked for model consistency too.
        QAbstractItemModelTester tester(f->Grade->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QAbstractItemModel* m = f->Grade->model();
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        // CÓDIGO appears twice: the product's code and, before VENDEDOR, the seller's.
        QCOMPARE(titulos, (QStringList{QString::fromUtf8("ESTAÇÃO"), QStringLiteral("DATA"),
                                       QString::fromUtf8("CÓDIGO"), QString::fromUtf8("DESCRIÇÃO DO PRODUTO"),
                                       QString::fromUtf8("CÓDIGO"), QStringLiteral("VENDEDOR"),
                                       QString::fromUtf8("USUÁRIO")}));
        QCOMPARE(m->rowCount(), 2); // today, 5 March
        QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("PRODUTO 801"));
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("2"));

        // A new start date lists nothing new until the end date changes.
        f->Ini->setText(QStringLiteral("01/02/2026"));
        // Were the start date applied at once, the rows of 28 February and 1 March would already
        // show and the count would be 4.
        QCOMPARE(m->rowCount(), 2);
        f->Fim->setText(QStringLiteral("06/03/2026"));
        QCOMPARE(m->rowCount(), 4);
        // With the period now from 1 February to 6 March, the oldest deletion comes first.
        QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("28/02/2026"));
        // A cleared or half typed date leaves the list as it was.
        f->Fim->clear();
        QCOMPARE(m->rowCount(), 4);
        f->Fim->setText(QStringLiteral("0"));
        QCOMPARE(m->rowCount(), 4);
        f->Ini->clear();
        // The end date is valid again, but the start is still empty, so nothing is read and the
        // four rows remain.
        f->Fim->setText(QStringLiteral("05/03/2026"));
        QCOMPARE(m->rowCount(), 4);
        // The end before the start, and a period without deletions: an empty list.
        f->Ini->setText(QStringLiteral("09/03/2026"));
        f->Fim->setText(QStringLiteral("08/03/2026"));
        QCOMPARE(m->rowCount(), 0);
        f->Ini->setText(QStringLiteral("01/01/2026"));
        f->Fim->setText(QStringLiteral("31/01/2026"));
        QCOMPARE(m->rowCount(), 0);
        CONFERE(p);
        for (QMdiSubWindow* s : j->f().AreaMDI()->subWindowList())
            s->close();
        // No event loop runs between the slot's statements, so the deletions queued by closing are
        // delivered by hand; without this the pointer would still be set below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmLogExclusaoVendas);
    }
};

QTEST_MAIN(TstLogExclusaoVendas)
#include "tst_logexclusaovendas.moc"
