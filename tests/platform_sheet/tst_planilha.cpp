// The spreadsheet layer: workbooks written, read back cell by cell with their styles, and the
// seam that opens a saved one.

#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::sheet;

// The tests share one temporary folder, removed with the object, and keep apart by using different
// file names in it. Cells are addressed by row and then column, both counted from 1, or by a
// spreadsheet address such as C1.
class TstPlanilha : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Only joins the path and creates nothing, so a name with a missing folder in it serves as a
    // destination that cannot be written.
    QString caminho(const QString& nome) { return dir.filePath(nome); }

private Q_SLOTS:
    // Columns count in letters without a zero: T is 20, and AA is 1 * 26 + 1 = 27. Lower case is
    // accepted when parsing, but address() gives upper case back.
    void enderecos_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("coluna");
        QTest::newRow("C1") << "C1" << 1 << 3;
        QTest::newRow("T2") << "T2" << 2 << 20;
        QTest::newRow("AA10") << "AA10" << 10 << 27;
        QTest::newRow("minusculas") << "m6" << 6 << 13;
    }
    void enderecos() {
        QFETCH(QString, endereco);
        QFETCH(int, linha);
        QFETCH(int, coluna);
        // The pair is row first, the reverse of the order in the address: AA10 gives (10, 27).
        QCOMPARE(parseAddress(endereco), std::make_pair(linha, coluna));
        QCOMPARE(address(linha, coluna), endereco.toUpper());
    }

    void enderecoInvalido() {
        // Empty, digits before letters, row zero, a column past the last one (ABCD would be 19010
        // of 16384) and a sign.
        for (const char* a : {"", "1C", "C0", "ABCD1", "C-1"})
            QVERIFY_THROWS_EXCEPTION(SheetError, parseAddress(QLatin1String(a)));
    }

    void formatosBrasileiros_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("moeda") << "R$ #.##0,00_);(R$ #.##0,00)"
                               << "R$ #,##0.00_);(R$ #,##0.00)";
        QTest::newRow("data") << "dd/mm/aaaa"
                              << "dd/mm/yyyy";
        QTest::newRow("texto") << "@"
                               << "@";
        // Text between quotes is left alone: the comma of 0,00 becomes a point, but the point of
        // "un." must not become a comma.
        QTest::newRow("literal") << "0,00\" un.\""
                                 << "0.00\" un.\"";
    }
    void formatosBrasileiros() {
        QFETCH(QString, local);
        QFETCH(QString, arquivo);
        QCOMPARE(localFormat(local), arquivo);
    }

    // Every kind of value and style, on a sheet with an accented name, read back from the file.
    void gravaELe() {
        Workbook wb;
        Worksheet& s = wb.addSheet(QStringLiteral("Relatório de Contas a Receber"));
        s.setText(QStringLiteral("C1"), QStringLiteral("Relatório de Contas a Receber"));
        s.setBold(1, 3);
        s.setAlign(1, 3, HAlign::Center);
        s.setBorder(1, 3, Border::Thin);
        s.setColumnWidth(3, 22);
        // The format is given to a cell that is still empty and must survive the value set after
        // it.
        s.setNumberFormat(7, 12, localFormat(QStringLiteral("R$ #.##0,00_);(R$ #.##0,00)")));
        s.setNumber(7, 12, Decimal::fromString(QStringLiteral("1234567.89")));
        s.setNumber(8, 12, Decimal::fromString(QStringLiteral("-0.10")));
        // An empty optional stands for a missing amount. Reading back may find no cell or a cell
        // without a number, but not a zero.
        s.setNumber(9, 12, std::optional<Decimal>{});
        s.setNumberFormat(7, 11, localFormat(QStringLiteral("dd/mm/aaaa")));
        s.setDate(7, 11, QDate(2026, 12, 17));
        s.setDate(8, 11, QDate(2026, 2, 28)); // no format given: dd/mm/yyyy
        s.setNumberFormat(7, 10, QStringLiteral("@"));
        // Kept as text, or the leading zeros would be lost.
        s.setText(7, 10, QStringLiteral("007"));
        s.setText(7, 1, QStringLiteral("Ação Ótica São João"));
        s.setFill(6, 1, QColor(255, 255, 0));
        s.setText(6, 1, QStringLiteral("N° PROTOCOLO"));
        Worksheet& outra = wb.addSheet(QStringLiteral("Segunda"));
        outra.setText(1, 1, QStringLiteral("x"));
        const QString p = caminho(QStringLiteral("planilha.xlsx"));
        wb.save(p);

        QCOMPARE(sheetNames(p),
                 (QStringList{QStringLiteral("Relatório de Contas a Receber"), QStringLiteral("Segunda")}));
        const ReadSheet r = readSheet(p, QStringLiteral("Relatório de Contas a Receber"));
        QCOMPARE(r.text(QStringLiteral("C1")), QStringLiteral("Relatório de Contas a Receber"));
        const ReadCell* c1 = r.find(1, 3);
        // find() gives null where there is no cell, and a failed QVERIFY leaves the test, so the
        // lines below can dereference the pointer.
        QVERIFY(c1);
        QVERIFY(c1->style.bold);
        QCOMPARE(c1->style.align, HAlign::Center);
        QCOMPARE(c1->style.border, Border::Thin);
        QVERIFY(!c1->number);
        // The file keeps the spreadsheet's width with its padding: within a character.
        QVERIFY(std::abs(r.widths.value(3) - 22) < 1);

        const ReadCell* l7 = r.find(7, 12);
        QVERIFY(l7 && l7->number);
        QCOMPARE(*l7->number, Decimal::fromString(QStringLiteral("1234567.89")));
        QCOMPARE(l7->style.numberFormat, QStringLiteral("R$ #,##0.00_);(R$ #,##0.00)"));
        QCOMPARE(*r.find(8, 12)->number, Decimal::fromString(QStringLiteral("-0.1")));
        QVERIFY(!r.find(9, 12) || !r.find(9, 12)->number);

        const ReadCell* k7 = r.find(7, 11);
        QVERIFY(k7 && k7->number);
        // A date is stored in the file as a serial number, and the cell's format is what marks it
        // as a date; so both are checked.
        QCOMPARE(dateFromSerial(*k7->number), QDate(2026, 12, 17));
        QCOMPARE(k7->style.numberFormat, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(dateFromSerial(*r.find(8, 11)->number), QDate(2026, 2, 28));
        QCOMPARE(r.find(8, 11)->style.numberFormat, QStringLiteral("dd/mm/yyyy"));

        QCOMPARE(r.text(7, 10), QStringLiteral("007"));
        QCOMPARE(r.find(7, 10)->style.numberFormat, QStringLiteral("@"));
        QCOMPARE(r.text(7, 1), QStringLiteral("Ação Ótica São João"));
        QCOMPARE(r.text(6, 1), QStringLiteral("N° PROTOCOLO"));
        QCOMPARE(r.find(6, 1)->style.fill, QColor(255, 255, 0));
        // A cell that was never written reads as empty text and is not an error.
        QCOMPARE(r.text(2, 1), QString());

        // Sheets can also be picked by number, counted from 1.
        QCOMPARE(readSheet(p, 2).text(1, 1), QStringLiteral("x"));
    }

    // The width fit follows the longest value of each column and keeps a larger width given.
    void ajusteDeLargura() {
        Workbook wb;
        Worksheet& s = wb.addSheet(QStringLiteral("Larguras"));
        s.setText(1, 1, QStringLiteral("abc"));
        s.setText(2, 1, QString(30, u'x'));
        s.setNumber(1, 2, Decimal::fromString(QStringLiteral("12.50")));
        s.setDate(1, 3, QDate(2026, 1, 1));
        s.setColumnWidth(4, 40);
        s.setText(1, 4, QStringLiteral("curto"));
        // Called after the values are in, since it measures them. The 30 letters give 32, two more
        // than the text, and a date gives 12 from the ten characters of dd/mm/yyyy. Column 4 stays
        // at 40 although "curto" needs far less.
        s.fitColumns();
        QCOMPARE(*s.columnWidth(1), 32.0);
        QVERIFY(*s.columnWidth(2) >= 5 && *s.columnWidth(2) < 10);
        QCOMPARE(*s.columnWidth(3), 12.0);
        QCOMPARE(*s.columnWidth(4), 40.0);
        const QString p = caminho(QStringLiteral("larguras.xlsx"));
        wb.save(p);
        const ReadSheet r = readSheet(p);
        QVERIFY(std::abs(r.widths.value(1) - 32) < 1);
        QVERIFY(std::abs(r.widths.value(4) - 40) < 1);
    }

    // Streamed row after row: values, styles and widths read back as from a whole workbook; the
    // texts kept in their cells.
    void gravacaoContinua() {
        const QString p = caminho(QStringLiteral("continua.xlsx"));
        {
            StreamWriter w(p, QStringLiteral("Relatório Manutenção"));
            // The width is given before the first cell because a sheet's part holds its columns
            // ahead of its rows.
            w.setColumnWidth(3, 22);
            CellStyle titulo;
            titulo.bold = true;
            titulo.align = HAlign::Center;
            titulo.border = Border::Thin;
            titulo.fill = QColor(255, 255, 0);
            w.write(1, 3, QStringLiteral("Ação Ótica São João"), titulo);
            CellStyle dinheiro;
            dinheiro.numberFormat = QStringLiteral("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)");
            // A thousand rows, 7 to 1006, which is why row 1007 is expected empty below. Within a
            // row the columns come in the order 2, 1, 4: rows must not go back, but columns may.
            for (int linha = 7; linha < 1007; ++linha) {
                w.write(linha, 2, Decimal::fromString(QString::number(linha) + QStringLiteral(".25")),
                        dinheiro);
                w.write(linha, 1, QStringLiteral("linha %1").arg(linha));
                w.write(linha, 4, QDate(2026, 1, 1).addDays(linha));
            }
            // The workbook is complete at its path only after close(), so the reading comes after
            // it.
            w.close();
        }
        const ReadSheet r = readSheet(p);
        QCOMPARE(r.name, QStringLiteral("Relatório Manutenção"));
        QCOMPARE(r.text(QStringLiteral("C1")), QStringLiteral("Ação Ótica São João"));
        QVERIFY(r.find(1, 3)->style.bold);
        QCOMPARE(r.find(1, 3)->style.fill, QColor(255, 255, 0));
        QCOMPARE(r.find(1, 3)->style.border, Border::Thin);
        QVERIFY(std::abs(r.widths.value(3) - 22) < 1);
        QCOMPARE(r.text(1006, 1), QStringLiteral("linha 1006"));
        QCOMPARE(*r.find(500, 2)->number, Decimal::fromString(QStringLiteral("500.25")));
        QCOMPARE(r.find(500, 2)->style.numberFormat, QStringLiteral("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)"));
        // Row 7 holds 1 January plus 7 days, the 8th. No style was passed, so the date format
        // checked next is the writer's default.
        QCOMPARE(dateFromSerial(*r.find(7, 4)->number), QDate(2026, 1, 8));
        QCOMPARE(r.find(7, 4)->style.numberFormat, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(r.text(1007, 1), QString());
    }

    // A row before one already written is refused; a writer left without closing leaves no file,
    // and a folder that cannot take it is said at the close.
    void gravacaoContinuaFalhas() {
        const QString p = caminho(QStringLiteral("incompleta.xlsx"));
        {
            StreamWriter w(p, QStringLiteral("A"));
            w.write(5, 1, QStringLiteral("x"));
            // The refusal does not spoil the writer: the next line still adds to row 5, the row it
            // was on.
            QVERIFY_THROWS_EXCEPTION(SheetError, w.write(4, 1, QStringLiteral("y")));
            w.write(5, 2, QStringLiteral("mesma linha"));
        }
        QVERIFY(!QFile::exists(p));
        // A bad sheet name is refused as early as the constructor, before any row is written.
        QVERIFY_THROWS_EXCEPTION(SheetError,
                                 StreamWriter(caminho(QStringLiteral("b.xlsx")), QStringLiteral("a/b")));
        // Neither the constructor nor write() complains of the missing folder here; the error
        // comes from close().
        StreamWriter w(caminho(QStringLiteral("nao/existe/pasta.xlsx")), QStringLiteral("A"));
        w.write(1, 1, QStringLiteral("x"));
        try {
            w.close();
            QFAIL("gravou numa pasta que não existe");
        } catch (const SheetError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível")));
        }
    }

    // A save that fails (a text longer than a cell holds) or a stream left unfinished keeps the
    // earlier workbook of the path whole, and leaves nothing else in the folder.
    void falhaPreservaAnterior() {
        // A folder of its own, because the test lists everything in it and files of the other
        // tests would show up.
        QTemporaryDir pasta;
        const QString p = pasta.filePath(QStringLiteral("clientes.xlsx"));
        Workbook bom;
        bom.addSheet(QStringLiteral("A")).setText(1, 1, QStringLiteral("anterior"));
        bom.save(p);
        Workbook ruim;
        // A cell holds at most 32767 characters. setText takes the 40000 without complaint, and it
        // is save() that throws.
        ruim.addSheet(QStringLiteral("A")).setText(1, 1, QString(40000, u'x'));
        QVERIFY_THROWS_EXCEPTION(SheetError, ruim.save(p));
        {
            StreamWriter w(p, QStringLiteral("A"));
            w.write(1, 1, QStringLiteral("inacabada"));
        }
        QCOMPARE(readSheet(p).text(1, 1), QStringLiteral("anterior"));
        // The listing would reveal a temporary file left behind by the failed save or by the
        // abandoned stream.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("clientes.xlsx")});
        StreamWriter w(p, QStringLiteral("A"));
        w.write(1, 1, QStringLiteral("nova"));
        // The counterpart of the abandoned stream: once closed, the new workbook does replace the
        // earlier one.
        w.close();
        QCOMPARE(readSheet(p).text(1, 1), QStringLiteral("nova"));
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("clientes.xlsx")});
    }

    void nomesDePlanilhaRecusados() {
        Workbook wb;
        wb.addSheet(QStringLiteral("Clientes"));
        // Empty, a slash, brackets, 32 characters where 31 is the limit, and a name that differs
        // from an existing one only by case.
        for (const QString& n : {QString(), QStringLiteral("a/b"), QStringLiteral("x[1]"), QString(32, u'a'),
                                 QStringLiteral("CLIENTES")})
            QVERIFY_THROWS_EXCEPTION(SheetError, wb.addSheet(n));
        // A refused name must leave no sheet behind.
        QCOMPARE(wb.sheetCount(), 1);
    }

    void falhasComMensagem() {
        Workbook wb;
        wb.addSheet(QStringLiteral("A")).setText(1, 1, QStringLiteral("x"));
        try {
            wb.save(caminho(QStringLiteral("nao/existe/pasta.xlsx")));
            QFAIL("gravou numa pasta que não existe");
        } catch (const SheetError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Não foi possível")));
        }
        QFile lixo(caminho(QStringLiteral("lixo.xlsx")));
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("isto não é uma planilha");
        // Closing flushes the bytes to disk, so the reader meets the garbage and not an empty
        // file.
        lixo.close();
        QVERIFY_THROWS_EXCEPTION(SheetError, readSheet(lixo.fileName()));
        QVERIFY_THROWS_EXCEPTION(SheetError, readSheet(caminho(QStringLiteral("nenhum.xlsx"))));
        Workbook vazio;
        // A workbook needs at least one sheet to be saved.
        QVERIFY_THROWS_EXCEPTION(SheetError, vazio.save(caminho(QStringLiteral("vazio.xlsx"))));
        QVERIFY_THROWS_EXCEPTION(SheetError, wb.sheet(2));
    }

    void abridorGravado() {
        QStringList abertos;
        // The opener is replaced by one that records the path and reports failure, so no program
        // is started and show() is seen to pass the result on.
        const Opener anterior = setOpener([&](const QString& p) {
            abertos << p;
            return false;
        });
        QVERIFY(!show(QStringLiteral("/tmp/x.xlsx")));
        QCOMPARE(abertos, QStringList{QStringLiteral("/tmp/x.xlsx")});
        // The lambda refers to the local list, so the former opener has to be back before the list
        // goes away.
        setOpener(anterior);
    }
};

QTEST_GUILESS_MAIN(TstPlanilha)
#include "tst_planilha.moc"
