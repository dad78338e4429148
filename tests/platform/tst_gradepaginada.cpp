#include "platform/ui/ResultModel.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>

using namespace tulvar;

// A grid that reads its rows a page at a time meets a page that cannot be read while the user
// scrolls: the failure is told, the grid keeps what it shows, and scrolling again once the data can
// be read goes on from where it stopped.
namespace {
// Rows past the table's limit cannot be read: the page that reaches them fails on the server.
void criaLinhasDisponiveis(db::Connection& c, int ate) {
    c.execBatch(
        QStringLiteral("create table disponivel (ate integer); insert into disponivel values (%1);"
                       "create function linha_disponivel(g integer) returns integer language plpgsql as $$"
                       " begin if g > (select ate from disponivel) then raise exception 'linha % "
                       "indisponível', g; end if;"
                       " return g; end $$")
            .arg(ate));
}
const QString kLinhas =
    QStringLiteral("select linha_disponivel(g) as n from generate_series(1, 200) g order by g");
} // namespace

class TstGradePaginada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A grid opened again with the same text and other values (a search typed key by key) reads
    // its first page through the text prepared at the second opening, the same rows as before;
    // inside a caller's transaction it prepares nothing.
    void firstPageOfAGridOpenedAgainIsPrepared() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const auto preparadas = [&](const QString& sql) {
            return c
                .exec(QStringLiteral("select count(*) from pg_prepared_statements where statement like :p"),
                      {{QStringLiteral("p"), QString(sql.left(40) + u'%')}})
                .integerOr(0, "count", -1);
        };
        const QString sql =
            QStringLiteral("select g from generate_series(1, 300) g where g >= :pDe order by g");
        ui::ResultModel m;
        m.openPaged(c, sql, {{QStringLiteral("pDe"), 1}}, 50);
        QCOMPARE(preparadas(sql), 0);
        for (const int de : {101, 7, 290}) {
            m.openPaged(c, sql, {{QStringLiteral("pDe"), de}}, 50);
            QCOMPARE(m.loadedRows(), std::min(50, 301 - de));
            QCOMPARE(m.text(0, 0), QString::number(de));
            QCOMPARE(preparadas(sql), 1);
        }
        m.fetchAll();
        QCOMPARE(m.loadedRows(), 11);
        m.openPaged(c, sql, {{QStringLiteral("pDe"), 200}}, 50);
        m.fetchAll();
        QCOMPARE(m.loadedRows(), 101);
        QCOMPARE(m.text(100, 0), QStringLiteral("300"));

        const QString outra =
            QStringLiteral("select g * 2 from generate_series(1, 300) g where g >= :pDe order by g");
        db::Transaction t(c, db::Isolation::ReadCommitted);
        for (const int de : {1, 2, 3})
            m.openPaged(c, outra, {{QStringLiteral("pDe"), de}}, 50);
        QCOMPARE(m.text(0, 0), QStringLiteral("6"));
        QCOMPARE(preparadas(outra), 0);
    }

    void pageThatFailsWhileScrollingIsToldAndTheGridGoesOn() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        criaLinhasDisponiveis(c, 60);
        ui::ResultModel m;
        QTableView grade;
        grade.setModel(&m);
        grade.resize(300, 200);
        grade.show();
        m.openPaged(c, kLinhas, {}, 50);
        QCOMPARE(m.loadedRows(), 50);

        {
            test::ScriptedPrompts prompts;
            prompts.expectContaining(QStringLiteral("linha 61 indisponível"));
            grade.scrollToBottom();
            CONFERE(prompts);
        }
        QCOMPARE(m.loadedRows(), 50);
        QVERIFY(grade.isVisible());
        QCOMPARE(m.text(49, 0), QStringLiteral("50"));

        c.exec(QStringLiteral("update disponivel set ate = 1000"));
        test::ScriptedPrompts nenhum;
        grade.verticalScrollBar()->setValue(0);
        grade.scrollToBottom();
        QVERIFY(m.loadedRows() > 50);
        QCOMPARE(m.text(50, 0), QStringLiteral("51"));
        CONFERE(nenhum);
    }

    // Code that reads every page wants the failure itself, not a box.
    void readingEveryPageFromCodeRaises() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        ui::ResultModel m;
        criaLinhasDisponiveis(c, 50);
        m.openPaged(c, kLinhas, {}, 20);
        test::ScriptedPrompts nenhum;
        QVERIFY_THROWS_EXCEPTION(db::Error, m.fetchAll());
        QCOMPARE(m.loadedRows(), 40);
        QVERIFY(nenhum.verify());
    }
};

QTEST_MAIN(TstGradePaginada)
#include "tst_gradepaginada.moc"
