/*
 * Compares bytes produced by a test with a reference file kept beside the test source, or rewrites
 * that file when the environment asks for it. The path is worked out from the source file's name,
 * and a mismatch yields a message with the position, a hex excerpt of both sides and a copy of the
 * actual bytes.
 */
#include "tests/support/Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tulvar::test {

QString goldenPath(const char* sourceFile, const QString& name) {
    // A compiler cache that shares objects between checkouts compiles with paths relative to the
    // build folder, so a relative __FILE__ is resolved there rather than in the test's own folder.
    QFileInfo fonte(QString::fromLocal8Bit(sourceFile));
    if (fonte.isRelative())
        fonte.setFile(QDir(QStringLiteral(TULVAR_BINARY_DIR)), fonte.filePath());
    return fonte.absoluteDir().filePath(QStringLiteral("golden/") + name);
}

namespace {
QString hexAround(const QByteArray& b, qsizetype at) {
    // Shows up to 24 bytes starting 8 before the difference: position 20 starts at 12, and
    // position 3 starts at 0.
    const qsizetype from = qMax<qsizetype>(0, at - 8);
    return QString::fromLatin1(b.mid(from, 24).toHex(' '));
}
} // namespace

bool matchesGolden(const QByteArray& actual, const QString& path, QString* why) {
    if (qEnvironmentVariable("TULVAR_UPDATE_GOLDEN") == u"1") {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(actual) != actual.size()) {
            *why = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why =
            QStringLiteral("missing golden file %1 (run with TULVAR_UPDATE_GOLDEN=1 to create it)").arg(path);
        return false;
    }
    const QByteArray expected = f.readAll();
    if (expected == actual)
        return true;
    // When one side is a prefix of the other, the loop stops at the shorter length: "abc" against
    // "abcd" differs at byte 3.
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    // Only the file name is kept, so golden files of the same name in different folders share one
    // copy here.
    const QString left = QDir::temp().filePath(QFileInfo(path).fileName() + QStringLiteral(".actual"));
    QFile out(left);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(actual);
    *why = QStringLiteral("%1 differs at byte %2 (expected %3 bytes, got %4)\n expected: %5\n actual:   %6\n"
                          " actual bytes left in %7")
               .arg(path)
               .arg(at)
               .arg(expected.size())
               .arg(actual.size())
               .arg(hexAround(expected, at), hexAround(actual, at), left);
    return false;
}

} // namespace tulvar::test
