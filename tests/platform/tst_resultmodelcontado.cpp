// A counted result in a grid: every row there from the start, only the pages shown read, the last
// page as cheap as the first, the order kept exactly whichever way a page is read, and a row read
// again on its own.

#include "platform/ui/ResultModel.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tulvar;

class TstResultModelContado : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // Every value of column 0, reading the model row by row.
    static QStringList coluna(const ui::ResultModel& m) {
        QStringList l;
        for (int r = 0; r < m.rowCount(); ++r)
            l << m.text(r, 0) + QLatin1Char('|') + m.text(r, 1);
        return l;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c().execBatch(QStringLiteral(
            "create table linhas (n integer primary key, k integer, v text);"
            "insert into linhas select g, case when g % 7 = 0 then null else g % 5 end, 'V' || (g % 13)"
            " from generate_series(1, 1000) g;"));
    }
    void cleanupTestCase() { tdb.reset(); }

    // A time of day is shown to the second, its fraction left out, as a timestamp's is.
    void horaAoSegundo() {
        ui::ResultModel m;
        m.setResult(c().exec(QStringLiteral("select time '20:05:01.993424' as h, time '07:30:00' as i, "
                                            "timestamp '2026-12-17 20:05:01.5' as t")));
        QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("20:05:01"));
        QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("07:30:00"));
        QCOMPARE(m.index(0, 2).data().toString(), QStringLiteral("17/12/2026 20:05:01"));
    }

    // The first and the last page and one in the middle, each read once.
    void paginasLidas() {
        ui::ResultModel m;
        m.openCounted(c(), QStringLiteral("select n, v from linhas where n <= :pMax"), QStringLiteral("n"),
                      {{QStringLiteral("pMax"), 1000}}, 50);
        QCOMPARE(m.rowCount(), 1000);
        QCOMPARE(m.loadedRows(), 1000);
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(m.pagesRead(), 1);
        QCOMPARE(m.text(999, 0), QStringLiteral("1000"));
        QCOMPARE(m.text(950, 0), QStringLiteral("951"));
        QCOMPARE(m.pagesRead(), 2);
        QCOMPARE(m.text(500, 0), QStringLiteral("501"));
        QCOMPARE(m.text(549, 0), QStringLiteral("550"));
        QCOMPARE(m.text(10, 0), QStringLiteral("11"));
        QCOMPARE(m.pagesRead(), 3);
        QCOMPARE(m.fieldIndex(QStringLiteral("v")), 1);
    }

    // A grid jumping to its last row reads that page only; scrolling back and forth stays within
    // the pages kept.
    void grade() {
        ui::ResultModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTableView grade;
        grade.setModel(&m);
        grade.resize(400, 300);
        grade.show();
        m.openCounted(c(), QStringLiteral("select n, v from linhas"), QStringLiteral("n"), {}, 40);
        grade.setCurrentIndex(m.index(m.rowCount() - 1, 0));
        grade.scrollToBottom();
        QCoreApplication::processEvents();
        grade.repaint();
        QCOMPARE(grade.currentIndex().data().toString(), QStringLiteral("1000"));
        QVERIFY2(m.pagesRead() <= 3, qPrintable(QString::number(m.pagesRead())));
        grade.scrollToTop();
        grade.repaint();
        QVERIFY2(m.pagesRead() <= 4, qPrintable(QString::number(m.pagesRead())));
    }

    // Read through pages of 7, forwards and from the end, the rows come in exactly the order the
    // whole statement gives, nulls and descending terms included.
    void ordem_data() {
        QTest::addColumn<QString>("ordem");
        QTest::newRow("chave") << QStringLiteral("n");
        QTest::newRow("decrescente") << QStringLiteral("n DESC");
        QTest::newRow("nulos primeiro") << QStringLiteral("k NULLS FIRST, n");
        QTest::newRow("decrescente nulos por ultimo") << QStringLiteral("k desc nulls last, n desc");
        QTest::newRow("expressao") << QStringLiteral("lower(v), coalesce(k, -1) ASC, n");
    }
    void ordem() {
        QFETCH(QString, ordem);
        const QString sql = QStringLiteral("select n, k from linhas where n <= 100");
        const db::Result todas = c().exec(sql + QStringLiteral(" order by ") + ordem);
        QStringList esperado;
        for (int r = 0; r < todas.rows(); ++r)
            esperado << todas.text(r, 0) + QLatin1Char('|') + todas.text(r, 1);
        ui::ResultModel m;
        m.openCounted(c(), sql, ordem, {}, 7);
        QCOMPARE(coluna(m), esperado);
        // And from the end backwards.
        ui::ResultModel t;
        t.openCounted(c(), sql, ordem, {}, 7);
        for (int r = t.rowCount() - 1; r >= 0; --r)
            QCOMPARE(t.text(r, 0) + QLatin1Char('|') + t.text(r, 1), esperado[r]);
    }

    // A changed row shows its new value after its page is read again; a row gone makes the
    // result be counted and read again.
    void releLinha() {
        ui::ResultModel m;
        m.openCounted(c(), QStringLiteral("select n, v from linhas"), QStringLiteral("n"), {}, 50);
        QCOMPARE(m.text(998, 1), QStringLiteral("V11"));
        c().exec(QStringLiteral("update linhas set v = 'NOVO' where n = 999"));
        QCOMPARE(m.text(998, 1), QStringLiteral("V11"));
        QSignalSpy mudou(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        const int antes = m.pagesRead();
        m.refreshRow(998);
        QCOMPARE(m.text(998, 1), QStringLiteral("NOVO"));
        QCOMPARE(mudou.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(m.pagesRead(), antes + 1);
        m.refreshRow(3);
        QCOMPARE(mudou.size(), 2);
        c().exec(QStringLiteral("delete from linhas where n = 500"));
        m.refreshRow(998);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m.rowCount(), 999);
        QCOMPARE(m.text(997, 1), QStringLiteral("NOVO"));
        c().execBatch(QStringLiteral(
            "insert into linhas values (500, 0, 'V6'); update linhas set v = 'V11' where n = 999"));
    }

    // Only a few pages are kept: going back to one let go reads it again.
    void paginasGuardadas() {
        ui::ResultModel m;
        m.openCounted(c(), QStringLiteral("select n from linhas"), QStringLiteral("n"), {}, 10);
        QCOMPARE(m.text(15, 0), QStringLiteral("16"));
        const int depois = m.pagesRead();
        QCOMPARE(m.text(15, 0), QStringLiteral("16"));
        QCOMPARE(m.pagesRead(), depois);
        for (int p = 2; p < 40; ++p)
            QCOMPARE(m.text(p * 10, 0), QString::number(p * 10 + 1));
        const int lidas = m.pagesRead();
        QCOMPARE(m.text(15, 0), QStringLiteral("16"));
        QCOMPARE(m.pagesRead(), lidas + 1);
    }

    // No rows: the fields are known all the same.
    void vazio() {
        ui::ResultModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.openCounted(c(), QStringLiteral("select n, v from linhas where n < 0"), QStringLiteral("n"), {},
                      10);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.fieldIndex(QStringLiteral("v")), 1);
        QCOMPARE(m.fieldCount(), 2);
    }
};

QTEST_MAIN(TstResultModelContado)
#include "tst_resultmodelcontado.moc"
