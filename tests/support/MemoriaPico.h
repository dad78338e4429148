#pragma once

// The process's peak resident memory, as the kernel keeps it, for tests that feed hostile input
// and must show that it was refused within a bound.

#include <QFile>
#include <QRegularExpression>

namespace tulvar::test {

// The peak resident set so far, in MB (VmHWM of /proc/self/status); -1 when it cannot be read.
inline qint64 PicoMemoriaMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression re(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const auto m = re.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() / 1024 : -1;
}

// Starts the peak again from the memory in use now, so that each case is measured on its own.
inline void ZeraPicoMemoria() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// What a refusal may cost at most: the program's own memory and a few copies of the bound.
inline constexpr qint64 kPicoMaximoMB = 300;

} // namespace tulvar::test
