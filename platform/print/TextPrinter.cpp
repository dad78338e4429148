/*
 * Builds a document line by line as ESC/P bytes and writes it to a registry job. print puts
 * characters with their fonts into cells_, the current line, and they stay there until takeLine
 * turns them into bytes, adding font commands only where the font differs from sent_, the state
 * the printer was left in. beginDoc must open the job before anything is printed; endDoc, or the
 * destructor, sends the rest and finishes it. line_ and page_ are counted here, not read from the
 * printer, so line feeds sent must be matched by lineEnded.
 */
#include "platform/print/TextPrinter.h"

#include "platform/print/TextJobDialog.h"

#include <initializer_list>

namespace tulvar::print {

namespace {
constexpr char ESC = 0x1B;
constexpr char SI = 0x0F;  // condensed on
constexpr char DC2 = 0x12; // condensed off
constexpr char FF = 0x0C;
const QByteArray kCrLf("\r\n");

QByteArray bytes(std::initializer_list<char> list) {
    return QByteArray(list.begin(), qsizetype(list.size()));
}
QByteArray esc(char c) {
    return bytes({ESC, c});
}
QByteArray esc(char c, char n) {
    return bytes({ESC, c, n});
}

// The four sizes are two independent switches: LargeCondensed is both condensed and wide, so going
// there from Large sends SI alone.
bool condensed(TextPrinter::FontSize s) {
    return s == TextPrinter::FontSize::Condensed || s == TextPrinter::FontSize::LargeCondensed;
}
bool wide(TextPrinter::FontSize s) {
    return s == TextPrinter::FontSize::Large || s == TextPrinter::FontSize::LargeCondensed;
}
QByteArray pitchCommand(TextPrinter::Pitch p) {
    switch (p) {
    case TextPrinter::Pitch::Cpi12:
        return esc('M');
    case TextPrinter::Pitch::Cpi15:
        return esc('g');
    case TextPrinter::Pitch::Cpi10:
        break;
    }
    return esc('P');
}
} // namespace

TextPrinter::TextPrinter() = default;
TextPrinter::TextPrinter(QString printerName) : printerName_(printerName.trimmed()) {}

TextPrinter::~TextPrinter() {
    if (!job_)
        return;
    try {
        std::unique_ptr<PrintJob> job = std::move(job_);
        // takeLine only returns the bytes; send would refuse them, as job_ is already empty here.
        job->write(takeLine());
        job->finish();
    } catch (const PrintError&) {
        // Destructors do not throw; the caller that wanted the result calls endDoc.
    }
}

void TextPrinter::send(const QByteArray& bytes) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    job_->write(bytes);
}

QByteArray TextPrinter::fontChange(const Font& from, const Font& to) const {
    QByteArray b;
    if (from.pitch != to.pitch)
        b += pitchCommand(to.pitch);
    if (condensed(from.size) != condensed(to.size))
        b += condensed(to.size) ? QByteArray(1, SI) : QByteArray(1, DC2);
    if (wide(from.size) != wide(to.size))
        b += esc('W', wide(to.size) ? 1 : 0);
    if (from.bold != to.bold)
        b += esc(to.bold ? 'E' : 'F');
    if (from.italic != to.italic)
        b += esc(to.italic ? '4' : '5');
    if (from.underline != to.underline)
        b += esc('-', to.underline ? 1 : 0);
    return b;
}

bool TextPrinter::beginDoc() {
    if (job_)
        throw PrintError(QStringLiteral("Já existe uma impressão em andamento."));
    if (showDialog_) {
        const std::optional<QString> escolhida = chooseTextPrinter(title_, printerName_);
        if (!escolhida)
            return false;
        printerName_ = escolhida->trimmed();
    }
    if (printerName_.isEmpty())
        printerName_ = PrinterRegistry::instance().defaultPrinter();
    job_ = PrinterRegistry::instance().openJob(printerName_, title_);
    cells_.clear();
    line_ = 1;
    page_ = 1;
    // After the reset the printer is at 10 cpi, normal size, no style; the setup below is sent
    // whole so that a document never depends on what the printer was left in.
    QByteArray setup = esc('@');
    setup += esc('x', quality_ == Quality::Draft ? 0 : 1);
    setup += esc(lineSpacing_ == LineSpacing::Lpi8 ? '0' : '2');
    // The page length travels as one byte. It must not be 0, which would begin the command's other
    // form, a length in inches.
    setup += esc('C', char(qBound(1, paper_.lines, 127)));
    setup += pitchCommand(Pitch::Cpi10);
    // Font{} is the state the setup leaves, so the first line sends only what its own fonts add to
    // it.
    sent_ = Font{};
    send(setup);
    return true;
}

void TextPrinter::print(int column, const QString& text, bool endLine) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    column = qMax(0, column);
    // A gap is filled with spaces in the current font, so an underline runs through it. With 3
    // cells filled, "AB" at column 5 makes 7 cells, of which 3 and 4 are blanks.
    const size_t end = size_t(column) + size_t(text.size());
    if (cells_.size() < end)
        cells_.resize(end, Cell{QLatin1Char(' '), font_});
    for (qsizetype i = 0; i < text.size(); ++i)
        cells_[size_t(column + i)] = Cell{text[i], font_};
    if (endLine) {
        flushLine();
        send(kCrLf);
        lineEnded(1);
    }
}

void TextPrinter::flushLine() {
    if (!cells_.empty())
        send(takeLine());
}

// Groups the cells into runs of one font. From a plain state, three plain and two bold cells give
// three characters, ESC E, then two more; sent_ is then bold, and a plain next line starts with
// ESC F. The buffer and sent_ change here, so the caller has to write the bytes it gets.
QByteArray TextPrinter::takeLine() {
    QByteArray out;
    if (cells_.empty())
        return out;
    QString run;
    Font runFont = sent_;
    auto emitRun = [&] {
        out += printerBytes(run, fold_);
        run.clear();
    };
    for (const Cell& c : cells_) {
        if (!(c.font == runFont)) {
            emitRun();
            out += fontChange(runFont, c.font);
            runFont = c.font;
        }
        run += c.ch;
    }
    emitRun();
    cells_.clear();
    sent_ = runFont;
    return out;
}

void TextPrinter::lineEnded(int count) {
    line_ += count;
    while (paper_.autoNewPage && line_ > paper_.lines) {
        // The paper is at the next page's top already: the printer's page length says so.
        line_ -= paper_.lines;
        ++page_;
    }
}

void TextPrinter::newLine(int count) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    if (count <= 0)
        return;
    flushLine();
    // An empty line still carries the font chosen before it (its height follows the spacing).
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += kCrLf;
    send(b);
    lineEnded(count);
}

void TextPrinter::newPage() {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    if (!cells_.empty()) {
        flushLine();
        // Returns the head to the left edge, so the next page's text does not depend on the form
        // feed doing it.
        send(QByteArray(1, '\r'));
    }
    send(QByteArray(1, FF));
    line_ = 1;
    ++page_;
}

QByteArray TextPrinter::code128Command(const QString& data, int barHeightDots, bool humanReadable,
                                       Code128Set set) {
    if (data.isEmpty())
        throw PrintError(QStringLiteral("O código de barras está vazio."));
    bool digits = true;
    for (QChar c : data) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            throw PrintError(
                QStringLiteral("O código de barras \"%1\" tem caracteres que o Code 128 não imprime.")
                    .arg(data));
        // The range check has left only ASCII, so isDigit can mean nothing but 0 to 9.
        digits = digits && c.isDigit();
    }
    // The choice for Auto: "1234" takes C, while "123" and "12A4" take B.
    char codeSet = (digits && data.size() % 2 == 0) ? 'C' : 'B';
    if (set == Code128Set::A) {
        for (QChar c : data)
            if (c.unicode() >= 0x60)
                throw PrintError(
                    QStringLiteral(
                        "O código de barras \"%1\" tem letras minúsculas, que o Code 128 A não imprime.")
                        .arg(data));
        codeSet = 'A';
    } else if (set == Code128Set::B) {
        codeSet = 'B';
    } else if (set == Code128Set::C) {
        if (!digits || data.size() % 2 != 0)
            throw PrintError(
                QStringLiteral("O código de barras \"%1\" não é um número de algarismos em pares.")
                    .arg(data));
        codeSet = 'C';
    }
    // Code set C packs pairs of digits; set B takes any printable character.
    QByteArray payload(1, codeSet);
    payload += data.toLatin1();
    const int dots = qBound(1, barHeightDots, 1023);
    // Counts what follows the two length bytes: six parameters and the payload, whose first byte
    // is the code set. For "1234" the payload has 5 bytes and n is 11, sent as 0Bh 00h.
    const int n = 6 + int(payload.size());
    QByteArray b = bytes({ESC, '(', 'B', char(n & 0xFF), char((n >> 8) & 0xFF)});
    b += char(6);           // Code 128
    b += char(2);           // module width, in dots
    b += char(0);           // no space adjustment
    b += char(dots & 0xFF); // bar length, 1/180 inch
    b += char((dots >> 8) & 0xFF);
    b += char(humanReadable ? 0 : 2); // bit 1: no human-readable line
    b += payload;
    return b;
}

void TextPrinter::barcode128(int column, const QString& data, int lines, bool humanReadable, Code128Set set) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    lines = qMax(1, lines);
    // Built before anything is sent, so data that cannot be encoded throws with the current line
    // and the counters untouched. A line is 30/180 inch at 6 lpi and 22.5, taken as 22, at 8 lpi:
    // two lines make bars of 60 or 44.
    const QByteArray command =
        code128Command(data, lines * (lineSpacing_ == LineSpacing::Lpi8 ? 22 : 30), humanReadable, set);
    if (!cells_.empty()) {
        flushLine();
        send(kCrLf);
        lineEnded(1);
    }
    // The column is reached with spaces, so its distance from the edge follows the pitch and size
    // last sent.
    QByteArray b(qMax(0, column), ' ');
    b += command;
    b += '\r';
    // The paper moves down by as many lines as the bars are tall, so the next text starts below
    // them.
    for (int i = 0; i < lines; ++i)
        b += '\n';
    send(b);
    lineEnded(lines);
}

void TextPrinter::endDoc(bool eject) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    // The job is given up whatever happens below: a failed end leaves nothing half open.
    std::unique_ptr<PrintJob> job = std::move(job_);
    QByteArray tail = takeLine();
    const bool pending = !tail.isEmpty();
    if (pending)
        tail += '\r';
    // A page with nothing on it is not ejected: right after newPage the line is 1 and nothing is
    // pending, so no blank sheet follows.
    if (eject && (line_ > 1 || pending))
        tail += FF;
    job->write(tail);
    job->finish();
}

} // namespace tulvar::print
