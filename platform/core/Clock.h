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
};

} // namespace tulvar
