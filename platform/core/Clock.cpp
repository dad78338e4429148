#include "platform/core/Clock.h"

#include <optional>

namespace tulvar {

namespace {
std::optional<QDateTime> g_fixed;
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
    g_fixed.reset();
    g_offsetMs = QDateTime::currentDateTime().msecsTo(moment);
}

void Clock::release() {
    g_fixed.reset();
    g_offsetMs = 0;
}

} // namespace tulvar
