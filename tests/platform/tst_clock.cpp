// The two readings of the clock: the program's business date (which a manager's reopening moves)
// and the real clock that dates fiscal documents; both fixable by tests.

#include "platform/core/Clock.h"

#include <QTest>

using namespace tulvar;

class TstClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { Clock::release(); }

    void dataDoNegocioNaoMoveORelogioReal() {
        const QDateTime antes = QDateTime::currentDateTime();
        Clock::setOffsetTo(antes.addDays(-10));
        QVERIFY(Clock::today() <= antes.date().addDays(-9));
        QVERIFY(qAbs(Clock::realNow().secsTo(QDateTime::currentDateTime())) < 5);
        Clock::setFixed(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
        QCOMPARE(Clock::today(), QDate(2020, 1, 1));
        QVERIFY(Clock::realNow().date() >= antes.date());
    }
    void relogioRealFixado() {
        const QDateTime m(QDate(2026, 12, 17), QTime(10, 0, 1));
        Clock::setRealFixed(m);
        QCOMPARE(Clock::realNow(), m);
        QVERIFY(Clock::now() != m);
        Clock::release();
        QVERIFY(Clock::realNow() != m);
    }
};

QTEST_GUILESS_MAIN(TstClock)
#include "tst_clock.moc"
