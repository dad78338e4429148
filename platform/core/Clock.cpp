/*
 * Answers two separate clocks from three shared values: a fixed business moment wins over the
 * offset, and the real clock consults only its own fixed value.
 */
#include "platform/core/Clock.h"

#include <optional>

namespace tulvar {

namespace {
std::optional<QDateTime> g_fixed;
std::optional<QDateTime> g_realFixed;
qint64 g_offsetMs = 0;
} // namespace

QDateTime Clock::now() {
    if (g_fixed)
        return *g_fixed;
    return QDateTime::currentDateTime().addMSecs(g_offsetMs);
}

void Clock::setFixed(const QDateTime& moment) {
    g_fixed = moment;
}

void Clock::setOffsetTo(const QDateTime& moment) {
    // A leftover fixed moment would hide the offset, as now() tests it first.
    g_fixed.reset();
    g_offsetMs = QDateTime::currentDateTime().msecsTo(moment);
}

QDateTime Clock::realNow() {
    return g_realFixed ? *g_realFixed : QDateTime::currentDateTime();
}

void Clock::setRealFixed(const QDateTime& moment) {
    g_realFixed = moment;
}

void Clock::release() {
    g_fixed.reset();
    g_realFixed.reset();
    g_offsetMs = 0;
}

} // namespace tulvar
