/*
 * Prints small documents through TextPrinter onto a fake paper and compares the raw bytes that
 * come out with golden files and hand-written sequences. A typical test begins a document, prints
 * texts by column, checks the line and page counters on the way, ends the document and then reads
 * the bytes. The fake paper is the state the tests share; it is replaced before each of them, so
 * no test sees another's output.
 */
#include "platform/print/TextPrinter.h"

#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"

#include <QFile>

#include <QTest>
#include <memory>

using namespace tulvar::print;
using Size = TextPrinter::FontSize;

class TstTextPrinter : public QObject {
    Q_OBJECT
    std::unique_ptr<tulvar::test::PaperFile> paper;
    QByteArray printed() { return paper->bytes(); }

private Q_SLOTS:
    void init() { paper = std::make_unique<tulvar::test::PaperFile>(QStringLiteral("Matricial")); }

    // One page with every font, text placed at columns of one line, accents folded and a
    // barcode, then a second page by NewPage.
    void pageWithFontsAccentsAndBarcode() {
        TextPrinter p;
        // A printer made without a name has none until beginDoc, which picks the default and keeps
        // it.
        QVERIFY(p.printerName().isEmpty());
        p.beginDoc();
        QCOMPARE(p.printerName(), QStringLiteral("Matricial")); // the default, kept
        QCOMPARE(p.currentLine(), 1);
        QCOMPARE(p.currentPage(), 1);
        p.font().bold = true;
        p.print(0, QStringLiteral("RELATÓRIO DE CLIENTES"));
        p.font().bold = false;
        p.print(0, QStringLiteral("Código"), false);
        p.print(10, QStringLiteral("Razão Social"), false);
        p.print(70, QStringLiteral("Município"), false);
        // Texts printed with false stay on the open line and can be overlaid by column: "Razão"
        // starts at 10, so the X at 12 replaces its z and the line goes out as "RaXao Social".
        p.print(12, QStringLiteral("X")); // over the text already placed
        p.font().size = Size::Condensed;
        p.print(0, QStringLiteral("condensado: Ação, Pão, Três, Avô, Ñandú"));
        p.font().size = Size::Large;
        p.print(0, QStringLiteral("EXPANDIDO"));
        p.font().size = Size::LargeCondensed;
        p.print(0, QStringLiteral("expandido condensado"));
        p.font().size = Size::Default;
        p.font().pitch = TextPrinter::Pitch::Cpi12;
        p.font().underline = true;
        p.font().italic = true;
        p.print(0, QStringLiteral("12 cpi sublinhado itálico § º"));
        p.font() = TextPrinter::Font{};
        p.newLine(2);
        // Six finished lines lead from 1 to 7, the texts sharing a line counting once, and
        // newLine(2) makes 9.
        QCOMPARE(p.currentLine(), 9);
        p.print(5, QStringLiteral("Venda:"), false);
        p.barcode128(10, QStringLiteral("VENDA-000123"), 2);
        // The open line holding "Venda:" takes one line and the barcode two: 9 + 1 + 2 = 12. The
        // next two barcodes start on a fresh line and move 3 + 2, to 17.
        QCOMPARE(p.currentLine(), 12);
        p.barcode128(10, QStringLiteral("7891234567895"), 3, true); // odd digits: set B
        p.barcode128(10, QStringLiteral("00001234"), 2);            // even digits: set C
        QCOMPARE(p.currentLine(), 17);
        p.newPage();
        QCOMPARE(p.currentLine(), 1);
        QCOMPARE(p.currentPage(), 2);
        p.print(0, QStringLiteral("Página 2"));
        p.endDoc();
        QVERIFY(!p.printing());
        TULVAR_COMPARE_GOLDEN(printed(), QStringLiteral("text_page.prn"));

        // Spot checks of the golden bytes themselves.
        const QByteArray b = printed();
        // The explicit length is needed because the sequence contains a zero byte, where a plain C
        // string would end.
        QVERIFY(b.startsWith(QByteArray("\x1B@\x1Bx\x00\x1B\x32\x1B\x43\x42\x1BP", 12)));
        // The literals are split after an escape because a following E, F, c, B or C would be read
        // as another hex digit of it.
        QVERIFY(b.contains("\x1B"
                           "ERELATORIO DE CLIENTES\r\n\x1B"
                           "FCodigo    RaXao Social"));
        QVERIFY(b.contains("\x0F"
                           "condensado: Acao, Pao, Tres, Avo, Nandu\r\n\x12\x1BW\x01"
                           "EXPANDIDO\r\n"));
        // The length byte 0x13 is 19: six parameter bytes, the set letter B and twelve characters.
        // For the digits below it is 0x0F, 15: six, the letter C and eight.
        QVERIFY(b.contains(QByteArray("\x1B(B\x13\x00\x06\x02\x00\x3C\x00\x02"
                                      "BVENDA-000123",
                                      24)));
        QVERIFY(b.contains(QByteArray("\x1B(B\x0F\x00\x06\x02\x00\x3C\x00\x02"
                                      "C00001234",
                                      20)));
        QVERIFY(b.endsWith("\x0C"
                           "Pagina 2\r\n\x0C"));
    }

    // With automatic new page the counters move on after 66 lines without a form feed (the
    // printer's page length puts the paper at the next page); without it the document's own
    // NewPage sends the feed.
    void pageBreaksAt66Lines() {
        TextPrinter p;
        p.paper().autoNewPage = true;
        p.beginDoc();
        for (int i = 1; i <= 66; ++i)
            p.print(0, QStringLiteral("linha %1").arg(i));
        QCOMPARE(p.currentPage(), 2);
        QCOMPARE(p.currentLine(), 1);
        p.print(0, QStringLiteral("primeira da segunda"));
        p.newLine(66);
        QCOMPARE(p.currentPage(), 3);
        QCOMPARE(p.currentLine(), 2);
        p.endDoc(false);
        const QByteArray b = printed();
        QCOMPARE(b.count('\x0C'), 0);
        // 66 numbered lines, one on the second page and 66 empty ones make 133.
        QCOMPARE(b.count("\r\n"), 133);
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("text_autopage.prn"));

        // Without this the form feeds counted below would include the first document's bytes.
        paper->clear();
        TextPrinter q;
        q.beginDoc();
        for (int i = 1; i <= 70; ++i)
            q.print(0, QStringLiteral("x"));
        QCOMPARE(q.currentLine(), 71); // no automatic break: the listing breaks itself
        QCOMPARE(q.currentPage(), 1);
        q.newPage();
        q.endDoc(); // at the top of a page: no second feed
        QCOMPARE(printed().count('\x0C'), 1);
    }

    void latin1WhenNotFolding() {
        TextPrinter p(QStringLiteral("matricial"));
        // Quality and line spacing go out in the opening bytes, so they are set before beginDoc.
        p.setFoldAccents(false);
        p.setLineSpacing(TextPrinter::LineSpacing::Lpi8);
        p.setQuality(TextPrinter::Quality::LetterQuality);
        p.beginDoc();
        p.print(0, QStringLiteral("Emissão"));
        p.endDoc(false);
        QCOMPARE(printed(), QByteArray("\x1B@\x1Bx\x01\x1B\x30\x1B\x43\x42\x1BP"
                                       "Emiss\xE3o\r\n",
                                       21));
    }

    void errors() {
        TextPrinter p(QStringLiteral("Desligada"));
        try {
            p.beginDoc();
            QFAIL("no error");
        } catch (const PrintError& e) {
            QCOMPARE(e.message(), QStringLiteral("A impressora \"Desligada\" não está configurada."));
        }
        QVERIFY(!p.printing());
        // A beginDoc that failed leaves no document open, so printing afterwards is an error too.
        QVERIFY_THROWS_EXCEPTION(PrintError, p.print(0, QStringLiteral("x")));
        TextPrinter q;
        q.beginDoc();
        // Accented or empty barcode data is refused by an exception, and the document can still be
        // ended normally.
        QVERIFY_THROWS_EXCEPTION(PrintError, q.barcode128(0, QStringLiteral("Código")));
        QVERIFY_THROWS_EXCEPTION(PrintError, q.barcode128(0, QString()));
        q.endDoc();
    }
};

QTEST_GUILESS_MAIN(TstTextPrinter)
#include "tst_textprinter.moc"
