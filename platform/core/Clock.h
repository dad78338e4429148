#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tulvar {

// The one source of "now" for business rules. Tests (and a screen that sets the program's
// business date) fix it; the computer's own clock is never changed.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static QTime time() { return now().time(); }

    // Fixes "now" to this moment; it then stays still until released.
    static void setFixed(const QDateTime& moment);
    // Moves the business date by an offset from the real clock, which keeps running.
    static void setOffsetTo(const QDateTime& moment);
    static void release();

    // The computer's clock without the program's business date: what dates a fiscal document
    // (its emission, the SAT device's time), so that a manager's reopening of an earlier day
    // never dates one in the past. Tests fix it apart from the business date; release() frees both.
    static QDateTime realNow();
    static void setRealFixed(const QDateTime& moment);
};

} // namespace tulvar
