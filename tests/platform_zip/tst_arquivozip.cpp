// The zip writer: one pass, files read when the archive is written, the archive put in place only
// when it was written whole.

#include "platform/core/Failure.h"
#include "platform/zip/ArquivoZip.h"
#include "platform/zip/JuncaoZip.h"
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

// What the writer leaves beside the archive while it works: none of it may stay.
QStringList Temporarios(const QDir& d) {
    return d.entryList({QStringLiteral("*.parcial"), QStringLiteral("*.parte*")}, QDir::Files);
}

quint64 Le(const QByteArray& b, qsizetype p, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[p + i]);
    return v;
}

void Anexa(QByteArray& b, quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8)
        b.append(char(v & 0xFF));
}

// A central directory record named "a.xml", its local header at `offset`, with `zip64` as its
// extra field's zip64 values (the sizes and offset marked in the fixed header accordingly).
QByteArray Registro(quint64 offset, QList<quint64> zip64 = {}, bool tamanhos64 = false) {
    QByteArray r;
    Anexa(r, 0x02014b50, 4);
    Anexa(r, 20, 2); // made by
    Anexa(r, 20, 2); // needed
    Anexa(r, 0x0800, 2);
    Anexa(r, 8, 2);
    Anexa(r, 0, 4);          // time, date
    Anexa(r, 0x12345678, 4); // crc
    Anexa(r, tamanhos64 ? 0xFFFFFFFF : 10, 4);
    Anexa(r, tamanhos64 ? 0xFFFFFFFF : 20, 4);
    Anexa(r, 5, 2);
    Anexa(r, zip64.isEmpty() ? 4 : 4 + 8 * zip64.size(), 2);
    Anexa(r, 0, 2); // comment
    Anexa(r, 0, 2); // disk
    Anexa(r, 0, 2);
    Anexa(r, 0, 4);
    Anexa(r, zip64.size() > (tamanhos64 ? 2 : 0) ? 0xFFFFFFFF : offset, 4);
    r += "a.xml";
    if (zip64.isEmpty()) {
        Anexa(r, 0x5455, 2); // another field first, kept as it is
        Anexa(r, 0, 2);
    } else {
        Anexa(r, 0x0001, 2);
        Anexa(r, 8 * zip64.size(), 2);
        for (quint64 v : zip64)
            Anexa(r, v, 8);
    }
    return r;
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

    // Past the entries one part holds, the parts are joined: every entry with its bytes, the
    // archive consistent (read with libzip's consistency check), nothing left beside it.
    void entriesAcrossPartsReadBackWithTheirBytes() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        QMap<QString, QByteArray> esperado;
        zip::ArquivoZip a(zip, 2);
        for (int i = 0; i < 7; ++i) {
            const QString nome = QStringLiteral("Transmitidas/%1ção.xml").arg(i);
            const QByteArray conteudo = i == 3 ? QByteArray() : QByteArray(3000 * i + 1, char('a' + i));
            a.adiciona(Escreve(d, QStringLiteral("x/") + nome, conteudo), nome);
            esperado.insert(nome, conteudo);
        }
        QCOMPARE(a.entradas(), 7);
        QVERIFY(!QFile::exists(zip));
        QVERIFY2(a.fecha(), qPrintable(a.erro()));
        QCOMPARE(test::EntradasZip(zip), esperado);
        QCOMPARE(Temporarios(d), QStringList());
    }

    // A name given again replaces its first entry wherever that sits: in the part being filled,
    // in a part already written, or as the only entry left of a written part.
    void nameGivenAgainReplacesItsEntry_data() {
        QTest::addColumn<int>("porParte");
        QTest::addColumn<int>("repetido");
        QTest::newRow("in the open part") << 10 << 2;
        QTest::newRow("in a written part") << 2 << 0;
        QTest::newRow("alone in a written part") << 1 << 1;
        QTest::newRow("twice over") << 1 << -1;
    }
    void nameGivenAgainReplacesItsEntry() {
        QFETCH(int, porParte);
        QFETCH(int, repetido);
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        zip::ArquivoZip a(zip, porParte);
        QMap<QString, QByteArray> esperado;
        for (int i = 0; i < 4; ++i) {
            const QString nome = QStringLiteral("%1.xml").arg(i);
            a.adiciona(Escreve(d, QStringLiteral("v1/") + nome, "v1 " + nome.toUtf8()), nome);
            esperado.insert(nome, "v1 " + nome.toUtf8());
        }
        const QList<int> repetidos = repetido < 0 ? QList<int>{1, 1, 3} : QList<int>{repetido};
        int versao = 1;
        for (int r : repetidos) {
            const QString nome = QStringLiteral("%1.xml").arg(r);
            const QByteArray conteudo = "v" + QByteArray::number(++versao) + " " + nome.toUtf8();
            a.adiciona(Escreve(d, QStringLiteral("v%1/").arg(versao) + nome, conteudo), nome);
            esperado.insert(nome, conteudo);
        }
        QCOMPARE(a.entradas(), 4);
        QVERIFY2(a.fecha(), qPrintable(a.erro()));
        QCOMPARE(test::EntradasZip(zip), esperado);
        QCOMPARE(Temporarios(d), QStringList());
    }

    // A file gone before its part is written fails the archive there: the later files are taken
    // without complaint, and the archive is not written, nor anything left of it.
    void failedPartLeavesNothing() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        zip::ArquivoZip a(zip, 2);
        a.adiciona(Escreve(d, QStringLiteral("a.xml"), "a"), QStringLiteral("a.xml"));
        const QString some = Escreve(d, QStringLiteral("some.xml"), "b");
        QFile::remove(some);
        a.adiciona(some, QStringLiteral("some.xml"));
        a.adiciona(Escreve(d, QStringLiteral("c.xml"), "c"), QStringLiteral("c.xml"));
        QVERIFY(!a.fecha());
        QVERIFY(!a.erro().isEmpty());
        QVERIFY(!QFile::exists(zip));
        QCOMPARE(Temporarios(d), QStringList());
    }

    // More entries than the archive's end record counts (65,535) take the zip64 records.
    void manyEntriesTakeZip64Records() {
        QTemporaryDir t;
        const QDir d(t.path());
        const QString zip = d.filePath(QStringLiteral("Arquivos.zip"));
        const QString arquivo = Escreve(d, QStringLiteral("um.xml"), "<um/>");
        constexpr int kEntradas = 65600;
        {
            zip::ArquivoZip a(zip, 20000);
            for (int i = 0; i < kEntradas; ++i)
                a.adiciona(arquivo, QStringLiteral("%1/%2.xml").arg(i % 7).arg(i));
            QVERIFY2(a.fecha(), qPrintable(a.erro()));
        }
        const auto e = test::EntradasZip(zip);
        QCOMPARE(e.size(), kEntradas);
        QCOMPARE(e.value(QStringLiteral("2/65599.xml")), QByteArray("<um/>"));
        QCOMPARE(e.value(QStringLiteral("0/0.xml")), QByteArray("<um/>"));
        QFile f(zip);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray cauda = f.readAll().right(22 + 20 + 56);
        QCOMPARE(Le(cauda, 0, 4), quint64(0x06064b50));
        QCOMPARE(Le(cauda, 32, 8), quint64(kEntradas));
        QCOMPARE(Le(cauda, 56 + 20 + 10, 2), quint64(0xFFFF));
        QCOMPARE(Temporarios(d), QStringList());
    }

    // A part's record as the joined directory holds it: the offset moved on, into a zip64 field
    // once it no longer fits in 32 bits.
    void recordOffsetsMoveOn() {
        const quint64 g = 0x100000000ULL; // 4 GiB
        // Fits: only the offset changes.
        QByteArray r = zip::DeslocaRegistroCentral(Registro(100), 1000);
        QCOMPARE(r.size(), Registro(0).size());
        QCOMPARE(Le(r, 42, 4), quint64(1100));
        QCOMPARE(r.mid(46), Registro(0).mid(46));
        // Crosses 4 GiB without a zip64 field: one is added after the other field.
        r = zip::DeslocaRegistroCentral(Registro(100), g);
        QCOMPARE(Le(r, 42, 4), quint64(0xFFFFFFFF));
        QCOMPARE(Le(r, 30, 2), quint64(4 + 12));
        QCOMPARE(Le(r, 6, 2), quint64(45));
        QCOMPARE(r.size(), Registro(0).size() + 12);
        QCOMPARE(Le(r, 46 + 5, 2), quint64(0x5455));
        QCOMPARE(Le(r, 46 + 5 + 4, 2), quint64(0x0001));
        QCOMPARE(Le(r, 46 + 5 + 6, 2), quint64(8));
        QCOMPARE(Le(r, 46 + 5 + 8, 8), g + 100);
        // Crosses with the sizes already in a zip64 field: the offset goes after them.
        r = zip::DeslocaRegistroCentral(Registro(100, {7 * g, 5 * g}, true), g);
        QCOMPARE(Le(r, 42, 4), quint64(0xFFFFFFFF));
        QCOMPARE(Le(r, 46 + 5 + 2, 2), quint64(24));
        QCOMPARE(Le(r, 46 + 5 + 4, 8), 7 * g);
        QCOMPARE(Le(r, 46 + 5 + 12, 8), 5 * g);
        QCOMPARE(Le(r, 46 + 5 + 20, 8), g + 100);
        // Already in the zip64 field, after the sizes: moved there.
        r = zip::DeslocaRegistroCentral(Registro(0, {7 * g, 6 * g, 3 * g}, true), 2 * g);
        QCOMPARE(r.size(), Registro(0, {7 * g, 6 * g, 3 * g}, true).size());
        QCOMPARE(Le(r, 46 + 5 + 20, 8), 5 * g);
        QCOMPARE(Le(r, 46 + 5 + 4, 8), 7 * g);
        QCOMPARE(Le(r, 46 + 5 + 12, 8), 6 * g);
        // Not a record, or one whose lengths overrun it.
        QVERIFY_THROWS_EXCEPTION(Failure, zip::DeslocaRegistroCentral("PK\1\2", 0));
        QVERIFY_THROWS_EXCEPTION(Failure, zip::DeslocaRegistroCentral(Registro(0).left(50), 0));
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
