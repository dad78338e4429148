/*
 * Checks the receipt functions, which report through return codes instead of exceptions: 1 for
 * success, lower values for failure. IniciaPorta() opens the registered printer that has the
 * port's name, FormataTX() and ComandoTX() send to it, and FechaPorta() ends the job. The open
 * port and the scripted results are shared by the whole process, so init() resets both before each
 * test.
 */
#include "platform/print/ReceiptPrinter.h"

#include "platform/print/PrinterRegistry.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"

#include <QFile>

#include <QTest>
#include <memory>

using namespace tulvar::print;

class TstReceiptPrinter : public QObject {
    Q_OBJECT
    std::unique_ptr<tulvar::test::PaperFile> paper;
    QByteArray printed() { return paper->bytes(); }

private Q_SLOTS:
    void init() {
        paper = std::make_unique<tulvar::test::PaperFile>(QStringLiteral("COM1"));
        // The script is cleared before the port is closed, as a result left over for FechaPorta
        // would otherwise be returned by the next line.
        clearReceiptPrinterScript();
        QCOMPARE(FechaPorta(), 1);
    }

    // The calls of a receipt with a title, body lines, the feed and the drawer command.
    void callSequence() {
        QCOMPARE(FechaPorta(), 1); // nothing open: closing succeeds
        QCOMPARE(IniciaPorta(QStringLiteral("com1")), 1);
        QCOMPARE(FormataTX(QString(46, QLatin1Char('-')) + QStringLiteral("\r\n"), 2, 0, 0, 0, 0), 1);
        // Style arguments become the value after ESC !. Here the last two are set and give 0x28,
        // which is 0x20 + 0x08. The small line below gives 0x81, and lines with all of them at
        // zero give 0x00.
        QCOMPARE(FormataTX(QStringLiteral("      Venda A Prazo      \r\n"), 2, 0, 0, 1, 1), 1);
        QCOMPARE(FormataTX(QStringLiteral("Emissão: 05/03/2026 \r\n"), 2, 0, 0, 0, 0), 1);
        QCOMPARE(FormataTX(QStringLiteral("   1§  -  05/03/2026  --->            9,90\r\n"), 2, 0, 0, 0, 0),
                 1);
        QCOMPARE(FormataTX(QStringLiteral("pequena sublinhada\r\n"), 1, 1, 1, 0, 0), 1);
        QCOMPARE(FormataTX(QStringLiteral(" \r\n\r\n\r\n"), 2, 0, 0, 0, 0), 1);
        QCOMPARE(ComandoTX(QByteArray("\x1Bv\x8C", 3), 3), 1);
        // The second argument says how many bytes to send: 9 are passed but only the first 2 go
        // out, as the end of the paper confirms.
        QCOMPARE(ComandoTX(QByteArray("\x1Bm"
                                      "ignored",
                                      9),
                           2),
                 1);
        QCOMPARE(FechaPorta(), 1);
        const QByteArray b = printed();
        // The opening sequences are written once, before the first text. The count of 11 is needed
        // because the data has a zero byte.
        QVERIFY(b.startsWith(QByteArray("\x1B@\x1Bt\x10\x1B!\x00---", 11)));
        QVERIFY(b.contains(QByteArray("\x1B!\x28      Venda A Prazo", 22)));
        QVERIFY(b.contains("Emiss\xE3o"));
        QVERIFY(b.contains("   1\xA7  -"));
        QVERIFY(b.contains(QByteArray("\x1B!\x81pequena", 10)));
        QVERIFY(b.endsWith(QByteArray("\x1Bv\x8C\x1Bm", 5)));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("receipt_library.prn"));
        QCOMPARE(FormataTX(QStringLiteral("depois\r\n"), 2, 0, 0, 0, 0), 0); // port closed
    }

    // A port that will not open: the result is below 1, the later calls fail silently and
    // nothing reaches the printer.
    void scriptedOpenFailure() {
        scriptReceiptPrinterResult(ReceiptCall::IniciaPorta, 0);
        QVERIFY(IniciaPorta(QStringLiteral("COM1")) < 1);
        QCOMPARE(FormataTX(QStringLiteral("linha\r\n"), 2, 0, 0, 0, 0), 0);
        QCOMPARE(ComandoTX(QByteArray("\x1Bv\x8C", 3), 3), 0);
        QCOMPARE(FechaPorta(), 1);
        // The file is not even created, so a failed open leaves no empty job behind.
        QVERIFY(!QFile::exists(paper->path()));
        // The script is used up: the next open works.
        QCOMPARE(IniciaPorta(QStringLiteral("COM1")), 1);
        // The last argument is how many calls get the scripted result: two closings return -1 and
        // the third works normally. Without it, as in the script above, only one call is affected.
        scriptReceiptPrinterResult(ReceiptCall::FechaPorta, -1, 2);
        QCOMPARE(FechaPorta(), -1);
        QCOMPARE(FechaPorta(), -1);
        QCOMPARE(FechaPorta(), 1);
    }

    void unknownPortFails() {
        QCOMPARE(IniciaPorta(QStringLiteral("LPT9")), 0);
        QCOMPARE(UltimoErroPorta(), QStringLiteral("A porta \"LPT9\" não está configurada."));
        QCOMPARE(FormataTX(QStringLiteral("x"), 2, 0, 0, 0, 0), 0);
        // This port is registered but its device does not exist, so the same result of 0 comes
        // with another message.
        PrinterRegistry::instance().addPrinter(
            {QStringLiteral("USB"), SinkKind::Device, paper->path() + QStringLiteral(".nada")});
        QCOMPARE(IniciaPorta(QStringLiteral("USB")), 0);
        QVERIFY(UltimoErroPorta().contains(QStringLiteral("dispositivo não encontrado")));
        QCOMPARE(ComandoTX(QByteArray("abc"), 4), 0); // longer than the command
    }
};

QTEST_GUILESS_MAIN(TstReceiptPrinter)
#include "tst_receiptprinter.moc"
