/*
 * Checks that UserEnvironment::value prefers a non-empty process variable and otherwise returns
 * what setValue stored. TULVAR_ENV_FILE must be set before the first lookup, so that the test
 * stays inside its temporary folder.
 */
#include "platform/core/UserEnvironment.h"

#include <QTemporaryDir>
#include <QTest>

using tulvar::UserEnvironment;

class TstUserEnvironment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileAndProcess() {
        QTemporaryDir dir;
        // The "sub" folder is not made here, so setValue has to cope with a missing parent folder.
        qputenv("TULVAR_ENV_FILE", dir.filePath(QStringLiteral("sub/environment")).toLocal8Bit());
        qunsetenv("ESTACAO");
        QCOMPARE(UserEnvironment::value(QStringLiteral("ESTACAO")), QString());
        UserEnvironment::setValue(QStringLiteral("ESTACAO"), QStringLiteral("1"));
        QCOMPARE(UserEnvironment::value(QStringLiteral("ESTACAO")), QStringLiteral("1"));
        // The stored "1" is still there, but the process's "4" wins.
        qputenv("ESTACAO", "4");
        QCOMPARE(UserEnvironment::value(QStringLiteral("ESTACAO")), QStringLiteral("4"));
        qputenv("ESTACAO", "");
        QCOMPARE(UserEnvironment::value(QStringLiteral("ESTACAO")), QStringLiteral("1"));
        qunsetenv("ESTACAO");
    }
};

QTEST_APPLESS_MAIN(TstUserEnvironment)
#include "tst_userenvironment.moc"
