#pragma once

#include "platform/print/PrinterRegistry.h"

#include <QString>

#include <memory>
#include <vector>

namespace tulvar::print {

// A text-mode document for a dot-matrix printer, written as ESC/P bytes: pages of a number of
// columns and lines (80 x 66 by default), text placed at a column of the current line, line and
// page counters, fonts, Code 128 barcodes.
class TextPrinter {
public:
    enum class FontSize { Default, Condensed, Large, LargeCondensed };
    enum class Pitch { Cpi10, Cpi12, Cpi15 };
    enum class LineSpacing { Lpi6, Lpi8 };
    enum class Quality { Draft, LetterQuality };
    // The Code 128 code set: Auto packs even digit runs in set C and takes set B otherwise; set A
    // has capitals, digits and signs but no small letters.
    enum class Code128Set { Auto, A, B, C };

    struct Font {
        FontSize size = FontSize::Default;
        Pitch pitch = Pitch::Cpi10;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool operator==(const Font&) const = default;
    };
    struct Paper {
        int columns = 80;
        int lines = 66;
        // On: the page counter moves on by itself once a page's lines are used up. Off: the
        // document breaks its pages itself with newPage().
        bool autoNewPage = false;
    };

    TextPrinter();
    explicit TextPrinter(QString printerName);
    // A document still open is handed to the printer as it stands, without a page eject.
    ~TextPrinter();
    TextPrinter(const TextPrinter&) = delete;
    TextPrinter& operator=(const TextPrinter&) = delete;

    // The printer of the registry; empty takes the program's default printer at beginDoc and
    // keeps its name for the later documents.
    const QString& printerName() const { return printerName_; }
    void setPrinterName(const QString& name) { printerName_ = name.trimmed(); }

    Paper& paper() { return paper_; }
    // The font for the text printed from now on; it stays after the document ends.
    Font& font() { return font_; }
    void setLineSpacing(LineSpacing s) { lineSpacing_ = s; }
    void setQuality(Quality q) { quality_ = q; }
    // On (the default): accented letters go out as their plain letters.
    void setFoldAccents(bool on) { fold_ = on; }
    void setTitle(const QString& title) { title_ = title; }
    // On: each document first shows the print dialog of text jobs (TextJobDialog.h) with this
    // printer chosen; the printer picked there becomes this printer. Off by default.
    void setShowDialog(bool on) { showDialog_ = on; }
    bool showDialog() const { return showDialog_; }

    // Opens the job; the current line becomes 1 and the page 1. False when the user gave up in
    // the print dialog: no job was opened and nothing is printed. Throws PrintError when the
    // printer cannot be opened.
    bool beginDoc();
    // Places the text at the 0-based column of the current line, over what is there; with
    // `endLine` the line is sent and the paper moves to the next line. Text beyond the paper's
    // columns is not cut: condensed lines are wider than the page's normal columns.
    void print(int column, const QString& text, bool endLine = true);
    // Ends the current line (sending what it holds), then count - 1 empty lines.
    void newLine(int count = 1);
    // Sends the current line, if any, then ejects the page.
    void newPage();
    // A Code 128 barcode starting at the column, `lines` lines tall, on the lines that follow the
    // current one's text. Only printable ASCII can be encoded; other text throws PrintError.
    void barcode128(int column, const QString& data, int lines = 2, bool humanReadable = false,
                    Code128Set set = Code128Set::Auto);
    // Sends what is left, ejects the page when asked and hands the job over. Throws PrintError.
    void endDoc(bool eject = true);

    bool printing() const { return job_ != nullptr; }
    int currentLine() const { return line_; }
    int currentPage() const { return page_; }

    // The ESC/P bytes of a Code 128 barcode (exposed for the receipt layouts that need one).
    static QByteArray code128Command(const QString& data, int barHeightDots, bool humanReadable,
                                     Code128Set set = Code128Set::Auto);

private:
    struct Cell {
        QChar ch;
        Font font;
    };
    void send(const QByteArray& bytes);
    void flushLine();
    QByteArray takeLine();
    void lineEnded(int count);
    QByteArray fontChange(const Font& from, const Font& to) const;

    QString printerName_;
    QString title_;
    Paper paper_;
    Font font_;
    Font sent_;
    LineSpacing lineSpacing_ = LineSpacing::Lpi6;
    Quality quality_ = Quality::Draft;
    bool fold_ = true;
    bool showDialog_ = false;
    std::unique_ptr<PrintJob> job_;
    std::vector<Cell> cells_;
    int line_ = 1;
    int page_ = 1;
};

} // namespace tulvar::print
