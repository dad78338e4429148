/*
 * Checks the raw printer, which sends text and escape sequences straight to a registered printer.
 * A document is opened, fed by sendBytes() for bytes that go out untouched and sendData() for text
 * that is converted, and then closed explicitly or by the destructor. Each test reads the result
 * back from the paper file behind the printer "Cupom", while a second printer is the default.
 */
#include "platform/print/RawPrinter.h"

#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"

#include <QFile>

#include <QTest>
#include <memory>

using namespace tulvar::print;

namespace {
const QByteArray kReset("\x1B@");
// The length is stated so that the array holds exactly these three bytes.
const QByteArray kSmallFont("\x1B!\x01", 3);
const QByteArray kCut("\x1Bm");

// The last argument cuts longer text to n characters, so a long value cannot push the next column
// to the right.
QString left(const QString& s, int n) {
    return s.trimmed().leftJustified(n, QLatin1Char(' '), true);
}
QString right(const QString& s, int n) {
    return s.trimmed().rightJustified(n, QLatin1Char(' '), true);
}
// Text is cut to n first, so the padding is never negative. An odd remainder goes to the right: 19
// characters in 48 columns get 14 blanks before and 15 after.
QString centre(const QString& s, int n) {
    const QString t = s.trimmed().left(n);
    return QString(QString((n - t.size()) / 2, QLatin1Char(' ')) + t)
        .leftJustified(n, QLatin1Char(' '), true);
}
} // namespace

class TstRawPrinter : public QObject {
    Q_OBJECT
    std::unique_ptr<tulvar::test::PaperFile> paper;
    QByteArray printed() { return paper->bytes(); }

private Q_SLOTS:
    // The default is a different printer with its own file. Output that ignored the chosen printer
    // would land there and be missing from the paper the tests read.
    void init() {
        paper = std::make_unique<tulvar::test::PaperFile>(QStringLiteral("Cupom"));
        PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Padrao"), SinkKind::File, paper->path() + QStringLiteral(".outra")});
        PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
    }

    // A 48-column receipt with its escape sequences, sent to the printer that was made the
    // program's default for the job and put back afterwards.
    void receipt48Columns() {
        {
            // The switch must come before openDoc(), because p has no name of its own and prints
            // to whatever the default is. It is declared before p, so it is also destroyed after
            // it.
            DefaultPrinterSwitch sw(QStringLiteral("Cupom"));
            RawPrinter p;
            p.openDoc(QStringLiteral("Inclusão de Vendas"));
            p.sendBytes(kReset);
            p.sendBytes(kSmallFont);
            const QStringList lines{
                QString(48, QLatin1Char('-')),
                centre(QStringLiteral("Mercearia São João"), 48),
                centre(QStringLiteral("Rua das Acácias, 12"), 48),
                QString(),
                centre(QStringLiteral("Venda A Vista"), 48),
                centre(QStringLiteral("Sem Valor Fiscal"), 48),
                left(QStringLiteral("Data: 05/03/2026"), 20) + right(QStringLiteral("Hora: 14:07:09"), 28),
                left(QStringLiteral("Documento: 1234"), 25) + left(QStringLiteral("Emissão: 05/03/2026"), 23),
                left(QStringLiteral("Nº Lancamento: 77"), 48),
                right(QStringLiteral("1§  -"), 6) + QStringLiteral("  ") +
                    left(QStringLiteral("05/03/2026"), 12) + QStringLiteral("--->") +
                    right(QStringLiteral("1.234,56"), 16) + QStringLiteral("(ENTRADA PAGA)"),
                QStringLiteral("Observação – “entregar após às 18h”"),
            };
            for (const QString& l : lines)
                p.sendData(l + QStringLiteral("\r\n"));
            for (int i = 0; i < 3; ++i)
                p.sendData(QStringLiteral("\r\n"));
            p.sendBytes(kCut);
            p.closeDoc();
            // Printing to the default does not store its name in the object.
            QCOMPARE(p.printerName(), QString());
        }
        QCOMPARE(PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        const QByteArray b = printed();
        QVERIFY(b.contains("Mercearia S\xE3o Jo\xE3o"));
        // The pieces add up to 6 + 2 + 12 + 4 + 16 + 14 = 54 characters, more than the 48 columns.
        // The line break still follows the last one, so long lines are not wrapped or cut.
        QVERIFY(b.contains(" 1\xA7  -  05/03/2026  --->        1.234,56(ENTRADA PAGA)\r\n"));
        QVERIFY(b.contains("N\xBA Lancamento"));
        QVERIFY(b.contains("Observa\xE7\xE3o - \"entregar ap\xF3s \xE0s 18h\"\r\n"));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("raw_receipt48.prn"));
    }

    // No limit per send: a long stored message arrives whole.
    void anyLength() {
        RawPrinter p(QStringLiteral("cupom"));
        p.openDoc(QString());
        const QString longText = QString(1000, QChar(0xE9)) + QStringLiteral("fim");
        p.sendData(longText);
        p.closeDoc();
        // Each accented letter becomes one byte, so 1000 letters and "fim" make 1003 bytes.
        QCOMPARE(printed(), QByteArray(1000, '\xE9') + "fim");
    }

    void closedByItsEnd() {
        {
            // closeDoc() is left out on purpose: the destructor has to finish the job, so the
            // paper is read only after the block.
            RawPrinter p(QStringLiteral("Cupom"));
            p.openDoc(QString());
            p.sendData(QStringLiteral("meio"));
        }
        QCOMPARE(printed(), QByteArray("meio"));
    }

    void printerThatCannotBeOpened() {
        // Creating the object does not look the printer up, so the error comes from openDoc().
        // After that the document counts as closed and sending throws as well.
        RawPrinter p(QStringLiteral("Sumiu"));
        try {
            p.openDoc(QStringLiteral("x"));
            QFAIL("no error");
        } catch (const PrintError& e) {
            QCOMPARE(e.message(), QStringLiteral("A impressora \"Sumiu\" não está configurada."));
        }
        QVERIFY(!p.isOpen());
        QVERIFY_THROWS_EXCEPTION(PrintError, p.sendData(QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TstRawPrinter)
#include "tst_rawprinter.moc"
