/*
 * Checks that a text protected with a key file can be read back only with that same key and only
 * unaltered, while text never protected comes through as it is. The key file is chosen by an
 * environment variable, which init points at one path before each test. The temporary directory
 * lives as long as the test object, so a key made in one test is still there in the next, and a
 * test that switches keys does not disturb those after it.
 */
#include "platform/core/Segredo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

class TstSegredo : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    void usaChave(const QString& nome) { qputenv("TULVAR_KEY_FILE", dir_.filePath(nome).toLocal8Bit()); }

private Q_SLOTS:
    void init() { usaChave(QStringLiteral("instalacao/chave")); }

    void protegeERevela() {
        for (const QString& claro : {QStringLiteral("s3nh@"), QStringLiteral("ação çé"), QString(20, u'x')}) {
            const QString p = ProtegeSegredo(claro);
            QVERIFY(EhSegredoProtegido(p));
            QVERIFY(!p.contains(claro));
            QCOMPARE(RevelaSegredo(p), std::optional<QString>(claro));
            // A fresh nonce each time: equal passwords do not show as equal texts.
            QVERIFY(ProtegeSegredo(claro) != p);
            // Plain ASCII, so a LATIN1 column keeps it as it is.
            for (QChar c : p)
                QVERIFY(c.unicode() < 128);
            QVERIFY(p.size() <= 250);
        }
        // An empty password stays empty instead of becoming a protected text, and RevelaSegredo
        // gives empty back for it too.
        QCOMPARE(ProtegeSegredo(QString()), QString());
    }

    void chaveSoDoUsuario() {
        ProtegeSegredo(QStringLiteral("x"));
        const QFile f(CaminhoChaveSegredos());
        QVERIFY(f.exists());
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // A key file opened to others is closed again before use.
        QFile::setPermissions(CaminhoChaveSegredos(), QFile::permissions(CaminhoChaveSegredos()) |
                                                          QFileDevice::ReadOther | QFileDevice::ReadGroup);
        usaChave(QStringLiteral("outra"));
        ProtegeSegredo(QStringLiteral("y"));
        usaChave(QStringLiteral("instalacao/chave"));
        QVERIFY(RevelaSegredo(ProtegeSegredo(QStringLiteral("z"))).has_value());
        QCOMPARE(QFile::permissions(CaminhoChaveSegredos()) &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void valorClaroDeInstalacaoAntiga() {
        QCOMPARE(RevelaSegredo(QStringLiteral("antiga123")),
                 std::optional<QString>(QStringLiteral("antiga123")));
        QCOMPARE(RevelaSegredo(QString()), std::optional<QString>(QString()));
        QVERIFY(!EhSegredoProtegido(QStringLiteral("antiga123")));
    }

    void naoAbreComOutraChaveNemAlterado() {
        const QString p = ProtegeSegredo(QStringLiteral("segredo"));
        QString alterado = p;
        // Changes one character near the end and keeps the length: an A becomes B, anything else
        // becomes A, so the text is sure to differ from p.
        alterado[alterado.size() - 3] = alterado[alterado.size() - 3] == u'A' ? u'B' : u'A';
        QCOMPARE(RevelaSegredo(alterado), std::nullopt);
        QCOMPARE(RevelaSegredo(QStringLiteral("tvs1:curto")), std::nullopt);
        usaChave(QStringLiteral("estacao-sem-chave"));
        QCOMPARE(RevelaSegredo(p), std::nullopt);
        QVERIFY(!QFile::exists(CaminhoChaveSegredos())); // reading never creates a key
        // Protecting, unlike reading, creates the missing key. It is a new one, so the text made
        // with the first key still does not open.
        ProtegeSegredo(QStringLiteral("cria esta"));
        QCOMPARE(RevelaSegredo(p), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(TstSegredo)
#include "tst_segredo.moc"
