#pragma once

#include <QByteArray>
#include <QString>

namespace tulvar::test {

// Golden files: the expected bytes of a receipt, a listing or a file, kept under
// tests/<folder>/golden/. With TULVAR_UPDATE_GOLDEN=1 in the environment the comparison writes
// the actual bytes as the new reference instead (after a deliberate change), and passes.

// The golden file `name` beside the test source `sourceFile` (pass __FILE__).
QString goldenPath(const char* sourceFile, const QString& name);
// True when `actual` equals the file; otherwise `why` tells the first difference and where the
// actual bytes were left for inspection.
bool matchesGolden(const QByteArray& actual, const QString& path, QString* why);

} // namespace tulvar::test

#define TULVAR_COMPARE_GOLDEN(actual, name)                                                                  \
    do {                                                                                                     \
        QString why_;                                                                                        \
        QVERIFY2(::tulvar::test::matchesGolden((actual), ::tulvar::test::goldenPath(__FILE__, name), &why_), \
                 qPrintable(why_));                                                                          \
    } while (false)
