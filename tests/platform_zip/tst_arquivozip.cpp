// The zip writer: one pass, files read when the archive is written, the archive put in place only
// when it was written whole.

#include "platform/core/Failure.h"
#include "platform/zip/ArquivoZip.h"
#include "tests/support/ZipLido.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

QString Escreve(const QDir& d, const QString& nome, const QByteArray& conteudo) {
    const QString caminho = d.filePath(nome);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(conteudo);
    return caminho;
}

} // namespace

class TstArquivoZip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesReadBackWithTheirBytes() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        zip::ArquivoZip a(zip);
        a.adiciona(Escreve(d, QStringLiteral("x/Transmitidas/a.xml"), "<a>1</a>"),
                   QStringLiteral("Transmitidas/a.xml"));
        a.adiciona(Escreve(d, QStringLiteral("x/vazio.xml"), ""), QStringLiteral("Canceladas/vazio.xml"));
        // A name outside ASCII keeps its letters.
        a.adiciona(Escreve(d, QStringLiteral("x/ç.xml"), QByteArray(100000, 'z')),
                   QStringLiteral("Transmitidas/ç.xml"));
        QCOMPARE(a.entradas(), 3);
        QVERIFY(!QFile::exists(zip)); // nothing in place before it is written
        QVERIFY(a.fecha());
        const auto e = test::EntradasZip(zip);
        QCOMPARE(e.keys(),
                 (QStringList{QStringLiteral("Canceladas/vazio.xml"), QStringLiteral("Transmitidas/a.xml"),
                              QStringLiteral("Transmitidas/ç.xml")}));
        QCOMPARE(e.value(QStringLiteral("Transmitidas/a.xml")), QByteArray("<a>1</a>"));
        QCOMPARE(e.value(QStringLiteral("Canceladas/vazio.xml")), QByteArray());
        QCOMPARE(e.value(QStringLiteral("Transmitidas/ç.xml")), QByteArray(100000, 'z'));
        QCOMPARE(d.entryList({QStringLiteral("*.parcial")}, QDir::Files), QStringList());
    }

    // A file gone before the archive is written fails it: no archive, no temporary file, and an
    // older archive of that name is not left as if it were the new one.
    void failedArchiveLeavesNothing() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        {
            zip::ArquivoZip primeiro(zip);
            primeiro.adiciona(Escreve(d, QStringLiteral("velho.xml"), "velho"), QStringLiteral("velho.xml"));
            QVERIFY(primeiro.fecha());
        }
        QFile::remove(zip);
        zip::ArquivoZip a(zip);
        const QString f = Escreve(d, QStringLiteral("some.xml"), "<x/>");
        a.adiciona(f, QStringLiteral("some.xml"));
        QFile::remove(f);
        QVERIFY(!a.fecha());
        QVERIFY(!a.erro().isEmpty());
        QVERIFY(!QFile::exists(zip));
        QCOMPARE(d.entryList({QStringLiteral("*.parcial")}, QDir::Files), QStringList());
    }

    void emptyArchiveIsNoArchive() {
        QTemporaryDir t;
        const QString zip = QDir(t.path()).filePath(QStringLiteral("vazio.zip"));
        zip::ArquivoZip a(zip);
        QVERIFY(!a.fecha());
        QVERIFY(!QFile::exists(zip));
    }

    void secondArchiveReplacesTheFirst() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        for (const char* nome : {"um.xml", "dois.xml"}) {
            zip::ArquivoZip a(zip);
            a.adiciona(Escreve(d, QLatin1String(nome), nome), QLatin1String(nome));
            QVERIFY(a.fecha());
        }
        QCOMPARE(test::EntradasZip(zip).keys(), QStringList{QStringLiteral("dois.xml")});
    }

    // An archive dropped before it was written (its run failed) leaves the folder as it was.
    void droppedArchiveLeavesNothing() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        {
            zip::ArquivoZip a(zip);
            a.adiciona(Escreve(d, QStringLiteral("a.xml"), "a"), QStringLiteral("a.xml"));
        }
        QCOMPARE(d.entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
    }

    void unwritableFolderFails() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("nao/existe.zip"));
        try {
            zip::ArquivoZip a(zip);
            a.adiciona(Escreve(d, QStringLiteral("a.xml"), "a"), QStringLiteral("a.xml"));
            QVERIFY(!a.fecha());
        } catch (const Failure&) {
            // refused at once: just as good
        }
        QVERIFY(!QFile::exists(zip));
    }
};

QTEST_GUILESS_MAIN(TstArquivoZip)
#include "tst_arquivozip.moc"
