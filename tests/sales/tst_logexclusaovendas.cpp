#include "platform/ui/ResultModel.h"
#include "sales/TelasManutencaoVendas.h"
#include "sales/uFrmLogExclusaoVendas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;

// The viewer of the products deleted from sales, by the days chosen, from its menu item.
class TstLogExclusaoVendas : public QObject {
    Q_OBJECT

    void exclusao(qint64 produto, const QString& nome, const QDate& data) {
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
        exclusao(803, QStringLiteral("PRODUTO 803"), QDate(2026, 3, 5));
        exclusao(801, QStringLiteral("PRODUTO 801"), QDate(2026, 3, 5));
        exclusao(802, QStringLiteral("PRODUTO 802"), QDate(2026, 3, 1));
        exclusao(801, QStringLiteral("PRODUTO 801"), QDate(2026, 2, 28));
    }
    void cleanupTestCase() { j.reset(); }

    // Both days included, by day and then product.
    void periodo() {
        const db::Result r = sales::LeExclusoesVenda(j->c(), QDate(2026, 3, 1), QDate(2026, 3, 5));
        QCOMPARE(r.rows(), 3);
        QCOMPARE(r.integer(0, QStringLiteral("codigo_produto")), 802);
        QCOMPARE(r.integer(1, QStringLiteral("codigo_produto")), 801);
        QCOMPARE(r.integer(2, QStringLiteral("codigo_produto")), 803);
        QCOMPARE(sales::LeExclusoesVenda(j->c(), QDate(2026, 3, 6), QDate(2026, 3, 9)).rows(), 0);
    }

    // The menu item opens one instance inside the main window, on today's deletions.
    void tela() {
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
        QAbstractItemModelTester tester(f->Grade->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f->Grade->model()->rowCount(), 2); // today, 5 March
        QCOMPARE(f->Grade->model()->index(0, 2).data().toString(), QStringLiteral("PRODUTO 801"));
        QCOMPARE(f->Grade->model()->headerData(5, Qt::Horizontal).toString(), QString::fromUtf8("Usuário"));
        f->De->setDate(QDate(2026, 2, 1));
        f->Pesquisar->click();
        QCOMPARE(f->Grade->model()->rowCount(), 4);
        QCOMPARE(f->Grade->model()->index(0, 0).data().toString(), QStringLiteral("28/02/2026"));
        // Days the wrong way round: said, and the list stays.
        p.expect(QString::fromUtf8("A data inicial é posterior à final."));
        f->De->setDate(QDate(2026, 3, 9));
        f->Pesquisar->click();
        CONFERE(p);
        QCOMPARE(f->Grade->model()->rowCount(), 4);
        for (QMdiSubWindow* s : j->f().AreaMDI()->subWindowList())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmLogExclusaoVendas);
    }
};

QTEST_MAIN(TstLogExclusaoVendas)
#include "tst_logexclusaovendas.moc"
