/*
 * Checks IniFile against real files in a temporary folder: text goes in as raw bytes or through
 * setValue() and save(), and is compared after load() or as the bytes on disk. Section and key
 * lookups ignore case, while a save keeps the spelling already in the file. A save whose folder
 * cannot be reached raises IniError.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using tulvar::IniFile;

class TstIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysKeepTheirFormAndMatchWithoutCase() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("BD.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(
            "; comentario\r\n[BancoDados]\r\nIP Servidor = 10.0.0.9 \r\nSenha=a=b\r\n\r\n[Outra]\r\nx=1\r\n");
        f.close();

        IniFile ini(path);
        ini.load();
        QCOMPARE(ini.value(QStringLiteral("bancodados"), QStringLiteral("ip servidor")),
                 QStringLiteral("10.0.0.9"));
        QCOMPARE(ini.value(QStringLiteral("BancoDados"), QStringLiteral("Senha")), QStringLiteral("a=b"));
        QCOMPARE(ini.value(QStringLiteral("BancoDados"), QStringLiteral("Porta"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // Porta is new: it must join the existing section after Senha, before the blank line, not
        // open a second [BANCODADOS].
        ini.setValue(QStringLiteral("BANCODADOS"), QStringLiteral("Porta"), QStringLiteral("5433"));
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("IP SERVIDOR"), QStringLiteral("10.0.0.5"));
        ini.save();

        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The changed line loses its spaces around the equals sign but keeps the key as first
        // written, not IP SERVIDOR.
        QCOMPARE(
            written,
            QByteArray("; comentario\r\n[BancoDados]\r\nIP Servidor=10.0.0.5\r\nSenha=a=b\r\nPorta=5433\r\n"
                       "\r\n[Outra]\r\nx=1\r\n"));
    }

    void latin1AndUtf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // E7 followed by E3 is not valid UTF-8, so these bytes can only be read correctly as
            // Latin-1.
            f.write("[S]\nNome=A\xe7\xe3o\n"); // Latin-1 from an older station
        }
        IniFile ini(path);
        ini.load();
        QCOMPARE(ini.value(QStringLiteral("S"), QStringLiteral("Nome")), QStringLiteral("Ação"));

        IniFile u(dir.filePath(QStringLiteral("b.ini")), IniFile::Encoding::Utf8);
        u.setValue(QStringLiteral("S"), QStringLiteral("Nome"), QStringLiteral("Ação"));
        u.save();
        // No encoding is given here, so load() has to read the UTF-8 text correctly without being
        // told.
        IniFile back(u.path());
        back.load();
        QCOMPARE(back.value(QStringLiteral("S"), QStringLiteral("Nome")), QStringLiteral("Ação"));
        QCOMPARE(back.keys(QStringLiteral("s")), QStringList{QStringLiteral("Nome")});
    }

    void unwritableFolderRaises() {
        IniFile ini(QStringLiteral("/proc/nao-existe/BD.ini"));
        ini.setValue(QStringLiteral("BancoDados"), QStringLiteral("Porta"), QStringLiteral("5432"));
        QVERIFY_THROWS_EXCEPTION(tulvar::IniError, ini.save());
    }
};

QTEST_APPLESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
