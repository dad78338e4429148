// Workbooks made to exhaust the reader: a column range to the end of the integers, a part that
// inflates past the bound, sizes in the directory that lie, cells outside any sheet, a text
// index that points nowhere, a document type and a part of another format. Each is refused with
// its reason before it costs more than a bounded memory.

#include "platform/sheet/Reader.h"
#include "tests/support/MemoriaPico.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <list>

using namespace tulvar;
using namespace tulvar::sheet;

namespace {

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The prologue goes between the XML declaration and the root element, the one place where a
// document type may stand. The namespace can be swapped to make a part that is well-formed XML but
// not a sheet.
QByteArray Folha(const QByteArray& dentro, const QByteArray& prologo = QByteArray(),
                 const QByteArray& ns = kMain) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prologo + "<worksheet xmlns=\"" + ns + "\">" +
           dentro + "</worksheet>";
}

// Puts the cells into row 1 whatever their own addresses say, so a row can name a cell such as
// A1048577 without building the rows before it.
QByteArray Celulas(const QByteArray& celulas) {
    return "<sheetData><row r=\"1\">" + celulas + "</row></sheetData>";
}

// A workbook of one sheet whose part is `folha`, written with the zip library as any program
// would write it.
bool Grava(const QString& caminho, const QByteArray& folha) {
    // zip_source_buffer does not copy the bytes and zip_close is what reads them, so the parts
    // must stay alive until the end of the function.
    std::list<QByteArray> partes;
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    auto poe = [&](const char* nome, const QByteArray& dados) {
        partes.push_back(dados);
        zip_source_t* s =
            zip_source_buffer(z, partes.back().constData(), zip_uint64_t(partes.back().size()), 0);
        return s && zip_file_add(z, nome, s, ZIP_FL_OVERWRITE) >= 0;
    };
    // The smallest set the reader can follow: the workbook names the sheet and its rId1, the
    // relationships lead from rId1 to the part, and the part holds the cells.
    const bool ok =
        poe("xl/workbook.xml",
            "<workbook xmlns=\"" + kMain +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                "<sheet name=\"Dados\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
        poe("xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>") &&
        poe("xl/worksheets/sheet1.xml", folha);
    // zip_close comes first in the condition so that it runs even when a part could not be added;
    // it is also what writes the file.
    return zip_close(z) == 0 && ok;
}

// The uncompressed size the directory and the local header state for the sheet's part, changed.
bool MenteTamanho(const QString& caminho, quint32 tamanho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = f.readAll();
    const QByteArray nome = "xl/worksheets/sheet1.xml";
    int mudados = 0;
    auto poe = [&](qsizetype em) {
        // ZIP numbers are little-endian: 40 is written as 28 00 00 00.
        for (int i = 0; i < 4; ++i)
            b[em + i] = char((tamanho >> (8 * i)) & 0xff);
        ++mudados;
    };
    // In a local header the uncompressed size is at offset 22 and the name at 30; in a directory
    // entry, below, they are at 24 and 46. Comparing the name leaves the other parts' sizes as
    // they are.
    for (qsizetype i = 0; (i = b.indexOf("PK\x03\x04", i)) >= 0; i += 4)
        if (b.mid(i + 30, nome.size()) == nome)
            poe(i + 22);
    for (qsizetype i = 0; (i = b.indexOf("PK\x01\x02", i)) >= 0; i += 4)
        if (b.mid(i + 46, nome.size()) == nome)
            poe(i + 24);
    f.seek(0);
    // Both places must have been changed, or the archive would not lie the way the test supposes.
    return mudados == 2 && f.write(b) == b.size();
}

} // namespace

// Each data row is a sheet's part, a false size if wanted, and the reason the reader must give. A
// last test shows that an ordinary workbook built by the same helpers is accepted.
class TstPlanilhaHostil : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void planilhasHostis_data() {
        QTest::addColumn<QByteArray>("folha");
        QTest::addColumn<qint64>("tamanhoDito"); // 0: as written
        QTest::addColumn<QString>("motivo");
        const QByteArray texto = Celulas("<c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c>");
        QTest::newRow("colunas até o fim dos inteiros")
            << Folha("<cols><col min=\"1\" max=\"2147483647\" width=\"9\"/></cols>" + texto) << qint64(0)
            << QStringLiteral("colunas fora da planilha: 1 a 2147483647");
        // The first range alone is allowed, as 16384 is the last column. It is the repetition that
        // is refused, or many full ranges could multiply the work.
        QTest::newRow("colunas sobrepostas")
            << Folha("<cols><col min=\"1\" max=\"16384\"/><col min=\"1\" max=\"16384\"/></cols>" + texto)
            << qint64(0) << QStringLiteral("colunas fora da planilha: 1 a 16384");
        QTest::newRow("coluna que não é número")
            << Folha("<cols><col min=\"1\" max=\"1e9\"/></cols>" + texto) << qint64(0)
            << QStringLiteral("o atributo max não é um número: \"1e9\"");
        // Forty megabytes of spaces deflate to a small file, so the size on disk gives no hint of
        // what it costs to read.
        QTest::newRow("bomba")
            << Folha(texto + QByteArray(40 * 1024 * 1024, ' ')) << qint64(0)
            << QStringLiteral("a parte xl/worksheets/sheet1.xml é grande demais: 40 MB, o limite é 32 MB");
        // 0xFFFFFFF0 bytes are just under 4096 MB, which the message cuts down to 4095.
        QTest::newRow("tamanho dito maior que o limite")
            << Folha(texto) << qint64(0xFFFFFFF0)
            << QStringLiteral("a parte xl/worksheets/sheet1.xml é grande demais: 4095 MB, o limite é 32 MB");
        // A small stated size gets past the limit check, so the excess has to be noticed while the
        // part is being inflated.
        QTest::newRow("tamanho dito menor que o real")
            << Folha(texto) << qint64(40)
            << QStringLiteral("a parte xl/worksheets/sheet1.xml é maior do que diz");
        // XFD, number 16384, is the last column and XFE the one after it; the next row does the
        // same with row 1048576.
        QTest::newRow("coluna além da última") << Folha(Celulas("<c r=\"XFE1\"><v>1</v></c>")) << qint64(0)
                                               << QStringLiteral("célula fora da planilha: XFE1");
        QTest::newRow("linha além da última") << Folha(Celulas("<c r=\"A1048577\"><v>1</v></c>")) << qint64(0)
                                              << QStringLiteral("célula fora da planilha: A1048577");
        // A cell of type s holds an index into the shared texts, and this workbook has no such
        // part, so 99 leads nowhere.
        QTest::newRow("texto que não existe")
            << Folha(Celulas("<c r=\"B1\" t=\"s\"><v>99</v></c>")) << qint64(0)
            << QStringLiteral("a célula B1 aponta um texto que não existe");
        QTest::newRow("declaração de tipo")
            << Folha(texto, "<!DOCTYPE worksheet [<!ENTITY a \"" + QByteArray(1000, 'a') + "\">]>")
            << qint64(0)
            << QStringLiteral(
                   "XML inválido: O XML recebido contém uma declaração de tipo de documento, que não é "
                   "aceita.");
        QTest::newRow("outro formato")
            << Folha(texto, QByteArray(), "urn:outro") << qint64(0)
            << QStringLiteral("XML inválido: a parte não é do formato da planilha");
    }
    void planilhasHostis() {
        QFETCH(QByteArray, folha);
        QFETCH(qint64, tamanhoDito);
        QFETCH(QString, motivo);
        const QString caminho = dir_.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        QVERIFY(Grava(caminho, folha));
        if (tamanhoDito)
            QVERIFY(MenteTamanho(caminho, quint32(tamanhoDito)));
        folha.clear();
        // Reset after the workbook is built, so that the peak measured below is the reader's and
        // not that of the 40 MB made here.
        test::ZeraPicoMemoria();
        QElapsedTimer t;
        t.start();
        try {
            readSheet(caminho);
            QFAIL("the workbook was read");
        } catch (const SheetError& e) {
            // The message names the file for the user, and the details carry the reason, which
            // shows that the refusal came from the intended check.
            QCOMPARE(e.message(), QStringLiteral("Não foi possível ler a planilha \"%1\".").arg(caminho));
            QCOMPARE(e.details(), motivo);
        }
        // A reader that walked through a huge range before refusing it could give the right reason
        // and still fail here.
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(test::PicoMemoriaMB() < test::kPicoMaximoMB,
                 qPrintable(QString::number(test::PicoMemoriaMB())));
    }

    // The same reader takes the same workbook without the hostile part.
    void planilhaSaVale() {
        const QString caminho = dir_.filePath(QStringLiteral("sa.xlsx"));
        // Uses the last allowed column, XFD, and a range of two columns: the width must reach
        // column 3 and stop before 4.
        QVERIFY(Grava(caminho, Folha("<cols><col min=\"2\" max=\"3\" width=\"12.5\"/></cols>" +
                                     Celulas("<c r=\"A1\" t=\"inlineStr\"><is><t>ok</t></is></c>"
                                             "<c r=\"XFD1\"><v>2.5</v></c>"))));
        const ReadSheet s = readSheet(caminho);
        QCOMPARE(s.text(1, 1), QStringLiteral("ok"));
        QCOMPARE(s.text(1, 16384), QStringLiteral("2.5"));
        QCOMPARE(s.widths.value(3), 12.5);
        QVERIFY(!s.widths.contains(4));
    }
};

QTEST_GUILESS_MAIN(TstPlanilhaHostil)
#include "tst_planilhahostil.moc"
