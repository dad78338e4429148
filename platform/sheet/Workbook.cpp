/*
 * Keeps a workbook as a model of sheets and cells and writes it as XLSX through libxlsxwriter,
 * either whole or row by row. In the first way callers fill Worksheet maps through cell(), and
 * save() walks the sheets, writing widths and then cells in row order. In the second, StreamWriter
 * hands each cell to the library at once, so rows may not go back and close() comes last. Both
 * ways share writeCell(), Formats and CNumericLocale, and both write to a side file that replaces
 * the target only after the library has closed it without error.
 */
#include "platform/sheet/Workbook.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <clocale>
#include <filesystem>
#include <locale.h>

namespace tulvar::sheet {

// Works in one pass that maps each character once, so a "." turned into "," is not turned back.
// Quoted text is copied as it stands: `#.##0,00 "a.a"` becomes `#,##0.00 "a.a"`.
QString localFormat(const QString& brazilian) {
    QString r;
    r.reserve(brazilian.size());
    bool quoted = false;
    for (qsizetype i = 0; i < brazilian.size(); ++i) {
        const QChar c = brazilian[i];
        if (c == u'"')
            quoted = !quoted;
        if (quoted || c == u'"') {
            r += c;
            continue;
        }
        if (c == u'\\' && i + 1 < brazilian.size()) { // an escaped literal stays as it is
            r += c;
            r += brazilian[++i];
            continue;
        }
        if (c == u'.')
            r += u',';
        else if (c == u',')
            r += u'.';
        else if (c == u'a' || c == u'A')
            r += c == u'a' ? u'y' : u'Y';
        else
            r += c;
    }
    return r;
}

// Reads the letters as a base-26 number whose digits run from 1 to 26: "AA" gives 1, then 1 * 26 +
// 1 = 27. The pattern's limits of three letters and seven digits keep both results well inside an
// int. Blanks around the address are accepted, lower case too.
std::pair<int, int> parseAddress(const QString& addr) {
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})([1-9][0-9]{0,6})$"));
    const auto m = re.match(addr.trimmed());
    if (!m.hasMatch())
        throw SheetError(QStringLiteral("Endereço de célula inválido: \"%1\".").arg(addr));
    int col = 0;
    for (const QChar c : m.captured(1).toUpper())
        col = col * 26 + (c.unicode() - u'A' + 1);
    return {m.captured(2).toInt(), col};
}

// The reverse of parseAddress(), building the letters from the last to the first. There is no zero
// digit, hence the c - 1: column 28 gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so "AB".
QString address(int row, int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// The setters come through here, so this check keeps positions below 1 out of the map; writeCell()
// subtracts 1 and casts to the library's unsigned types, where such a position would wrap to a
// huge one.
Cell& Worksheet::cell(int row, int column) {
    if (row < 1 || column < 1)
        throw SheetError(QStringLiteral("Célula inválida: linha %1, coluna %2.").arg(row).arg(column));
    return cells_[{row, column}];
}

Cell& Worksheet::cell(const QString& addr) {
    const auto [r, c] = parseAddress(addr);
    return cell(r, c);
}

// Unlike cell(), a lookup here adds nothing to the map; an absent cell gives null.
const Cell* Worksheet::find(int row, int column) const {
    const auto it = cells_.constFind({row, column});
    return it == cells_.cend() ? nullptr : &*it;
}

// An empty optional clears whatever value the cell had, but its style stays.
void Worksheet::setNumber(int row, int column, const std::optional<Decimal>& value) {
    Cell& c = cell(row, column);
    if (value)
        c.value = *value;
    else
        c.value = Value();
}

void Worksheet::setDate(int row, int column, const QDate& date) {
    Cell& c = cell(row, column);
    if (date.isValid())
        c.value = date;
    else
        c.value = Value();
}

void Worksheet::setColumnWidth(int column, double width) {
    if (column < 1 || width < 0)
        throw SheetError(QStringLiteral("Largura de coluna inválida."));
    widths_[column] = width;
}

std::optional<double> Worksheet::columnWidth(int column) const {
    const auto it = widths_.constFind(column);
    if (it == widths_.cend())
        return std::nullopt;
    return *it;
}

namespace {
// An estimate in characters, used only by fitColumns(). For 1234567.89 with "R$ #,##0.00" it
// counts 10 characters, 7 / 3 = 2 separators and 2 for the format's one space: 14. An empty cell
// gives 0 and so does not widen its column.
int shownLength(const Cell& c) {
    if (c.value.kind == Value::Kind::Text)
        return int(c.value.text.size());
    if (c.value.kind == Value::Kind::Number) {
        const Decimal* d = &c.value.number;
        // Digits, a separator every three and the format's own literals ("R$ ").
        const QString digits = d->toString();
        const int groups = int(digits.indexOf(u'.') < 0 ? digits.size() : digits.indexOf(u'.')) / 3;
        return int(digits.size()) + groups + int(c.style.numberFormat.count(u' ')) * 2;
    }
    if (c.value.kind == Value::Kind::Date)
        return 10;
    return 0;
}
} // namespace

// Takes the longest estimate per column first, then adds 2 for room. A longest value of 10 asks
// for a width of 12; a column already at 20 stays at 20, so calling this again never narrows a
// column.
void Worksheet::fitColumns() {
    QMap<int, int> longest;
    for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
        const int n = shownLength(*it);
        if (n > 0)
            longest[it.key().second] = std::max(longest.value(it.key().second), n);
    }
    for (auto it = longest.cbegin(); it != longest.cend(); ++it) {
        const double w = it.value() + 2;
        widths_[it.key()] = std::max(widths_.value(it.key(), 0.0), w);
    }
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

// All checks come before the append, so a refused name leaves the workbook unchanged.
Worksheet& Workbook::addSheet(const QString& name) {
    static const QRegularExpression proibidos(QStringLiteral("[\\[\\]:*?/\\\\]"));
    if (name.trimmed().isEmpty() || name.size() > 31 || name.contains(proibidos))
        throw SheetError(
            QStringLiteral("Nome de planilha inválido: \"%1\" (até 31 caracteres, sem [ ] : * ? / \\).")
                .arg(name));
    for (const auto& s : sheets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            throw SheetError(QStringLiteral("Já existe uma planilha chamada \"%1\".").arg(name));
    // Each sheet lives in its own allocation, so the reference returned here stays good when the
    // list grows with later sheets.
    sheets_.append(std::make_shared<Worksheet>(name));
    return *sheets_.last();
}

Worksheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheets_.size())
        throw SheetError(QStringLiteral("A pasta de trabalho não tem a planilha %1.").arg(index));
    return *sheets_[index - 1];
}

namespace {

uint8_t lxwBorder(Border b) {
    switch (b) {
    case Border::None:
        return LXW_BORDER_NONE;
    case Border::Thin:
        return LXW_BORDER_THIN;
    case Border::Medium:
        return LXW_BORDER_MEDIUM;
    case Border::Thick:
        return LXW_BORDER_THICK;
    case Border::Dashed:
        return LXW_BORDER_DASHED;
    case Border::Dotted:
        return LXW_BORDER_DOTTED;
    case Border::Double:
        return LXW_BORDER_DOUBLE;
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets a
    // compiler warn when a new one is not handled.
    return LXW_BORDER_NONE;
}

uint8_t lxwAlign(HAlign a) {
    switch (a) {
    case HAlign::General:
        return LXW_ALIGN_NONE;
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    }
    return LXW_ALIGN_NONE;
}

// One format of the file per distinct style.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}
    // Looks the style up among those already made and adds a format only when none is equal, so a
    // thousand cells of one style share one format. The search is linear and relies on CellStyle's
    // operator==, so a new style field must also be applied below.
    lxw_format* of(const CellStyle& s, bool isDate) {
        CellStyle key = s;
        // A date is stored as a serial number and would show as one without a date format. The
        // default goes into the key before the search, so these cells share a format with those
        // that ask for "dd/mm/yyyy" themselves.
        if (isDate && key.numberFormat.isEmpty())
            key.numberFormat = QStringLiteral("dd/mm/yyyy");
        // A null format means the file's default one. writeCell() also relies on it to tell a
        // plain empty cell from a styled one.
        if (key == CellStyle{})
            return nullptr;
        for (const auto& [style, f] : made_)
            if (style == key)
                return f;
        lxw_format* f = workbook_add_format(wb_);
        if (key.bold)
            format_set_bold(f);
        if (key.align != HAlign::General)
            format_set_align(f, lxwAlign(key.align));
        if (key.border != Border::None)
            format_set_border(f, lxwBorder(key.border));
        if (!key.numberFormat.isEmpty())
            format_set_num_format(f, key.numberFormat.toUtf8().constData());
        if (key.fill.isValid()) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // The mask drops the alpha byte that QColor::rgb() carries: 0xFFFFCC00 becomes
            // 0xFFCC00.
            format_set_bg_color(f, lxw_color_t(key.fill.rgb() & 0xFFFFFF));
        }
        made_.append({key, f});
        return f;
    }

private:
    lxw_workbook* wb_;
    // The formats belong to the workbook, which frees them when it is closed; this list only
    // points to them.
    QList<std::pair<CellStyle, lxw_format*>> made_;
};

[[noreturn]] void fail(const QString& path, lxw_error e) {
    throw SheetError(QStringLiteral("Não foi possível gravar a planilha \"%1\".").arg(path),
                     QString::fromUtf8(lxw_strerror(e)));
}

// The library writes numbers with the C library's printf, which follows the thread's locale: a
// Brazilian one would write "123,45", which no reader takes for a number. The save runs in the
// "C" numeric locale on this thread only.
class CNumericLocale {
public:
    // If the locale cannot be made, c_ stays null and the thread keeps the locale it had.
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr))) {
        if (c_)
            previous_ = uselocale(c_);
    }
    ~CNumericLocale() {
        if (c_) {
            // The earlier locale goes back before this one is freed, since a locale still in use
            // by the thread must not be freed.
            uselocale(previous_);
            freelocale(c_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

void check(const QString& path, lxw_error e) {
    if (e != LXW_NO_ERROR)
        fail(path, e);
}

// Writes one cell for both save() and StreamWriter::write(). `path` serves only the error message,
// and is the file the caller asked for, not the side file.
void writeCell(lxw_worksheet* ws, int r, int c, const Cell& cell, Formats& formats, const QString& path) {
    // The model counts from 1 and the library from 0: cell (1, 3), "C1", goes out as (0, 2).
    const auto row = lxw_row_t(r - 1);
    const auto col = lxw_col_t(c - 1);
    const bool isDate = cell.value.kind == Value::Kind::Date;
    lxw_format* f = formats.of(cell.style, isDate);
    if (cell.value.kind == Value::Kind::Text) {
        const QString* t = &cell.value.text;
        check(path, t->isEmpty() ? worksheet_write_blank(ws, row, col, f)
                                 : worksheet_write_string(ws, row, col, t->toUtf8().constData(), f));
    } else if (cell.value.kind == Value::Kind::Number) {
        // The file keeps numbers as the spreadsheet program does (binary doubles): the decimal's
        // own digits are handed over as its shortest text, so every amount of up to fifteen
        // significant digits reads back exactly.
        const QByteArray digits = cell.value.number.toString().toLatin1();
        check(path, worksheet_write_number(ws, row, col, digits.toDouble(), f));
    } else if (isDate) {
        const QDate* dt = &cell.value.date;
        lxw_datetime when{dt->year(), dt->month(), dt->day(), 0, 0, 0.0};
        check(path, worksheet_write_datetime(ws, row, col, &when, f));
    } else if (f) {
        // An empty cell is written only when it has a style to show, such as a border or a fill;
        // otherwise it is left out of the file.
        check(path, worksheet_write_blank(ws, row, col, f));
    }
}

// A workbook is written beside its file under another name and put in the file's place only once
// it is whole: a save that fails leaves the earlier file as it was and no half-written one.
QString sideFile(const QString& path) {
    // The side name starts with the full target path, so both files are in the same folder and the
    // rename does not have to cross file systems. Eight random hex digits keep two saves to the
    // same path apart.
    return path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) +
           QStringLiteral(".tmp");
}

// Call only after the workbook has been closed without error. The error_code overload reports a
// failed rename without throwing, which leaves room to remove the side file before the SheetError
// goes out.
void putInPlace(const QString& side, const QString& path) {
    std::error_code e;
    std::filesystem::rename(std::filesystem::path(side.toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), e);
    if (e) {
        QFile::remove(side);
        throw SheetError(QStringLiteral("Não foi possível gravar a planilha \"%1\".").arg(path),
                         QString::fromStdString(e.message()));
    }
}

} // namespace

void Workbook::save(const QString& path) const {
    if (sheets_.isEmpty())
        throw SheetError(QStringLiteral("A pasta de trabalho não tem nenhuma planilha."));
    const QString side = sideFile(path);
    const QByteArray file = QFile::encodeName(side);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw SheetError(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(path));
    // Declared outside the try so that it also covers workbook_close(), on success and in the
    // catch: that call still writes numbers to the file.
    const CNumericLocale numeric;
    Formats formats(wb);
    try {
        for (const auto& s : sheets_) {
            lxw_worksheet* ws = workbook_add_worksheet(wb, s->name().toUtf8().constData());
            if (!ws)
                throw SheetError(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(s->name()));
            for (auto it = s->widths().cbegin(); it != s->widths().cend(); ++it)
                check(path, worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1),
                                                 it.value(), nullptr));
            // The map is ordered by (row, column), so cells go out row by row whatever order they
            // were set in.
            for (auto it = s->cells().cbegin(); it != s->cells().cend(); ++it)
                writeCell(ws, it.key().first, it.key().second, *it, formats, path);
        }
    } catch (...) {
        // Closing is the only way to free the workbook; what it wrote is removed.
        workbook_close(wb);
        QFile::remove(side);
        throw;
    }
    // The file is put together here, so a full disk, for instance, may show up only now. The
    // workbook is freed even when this fails and must not be closed again.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(side);
        fail(path, e);
    }
    putInPlace(side, path);
}

// A non-null `wb` means the file is still open, and is what close() and the destructor go by.
// `lastRow` starts at 0, so any valid row may come first.
struct StreamWriter::State {
    QString path;
    QString side;
    lxw_workbook* wb = nullptr;
    lxw_worksheet* ws = nullptr;
    std::unique_ptr<Formats> formats;
    int lastRow = 0;
};

StreamWriter::StreamWriter(const QString& path, const QString& sheetName) : d_(std::make_unique<State>()) {
    d_->path = path;
    d_->side = sideFile(path);
    const QByteArray file = QFile::encodeName(d_->side);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    d_->wb = workbook_new_opt(file.constData(), &options);
    if (!d_->wb)
        throw SheetError(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(path));
    d_->formats = std::make_unique<Formats>(d_->wb);
    d_->ws = workbook_add_worksheet(d_->wb, sheetName.toUtf8().constData());
    // A constructor that throws does not get its destructor run, so the workbook is closed and the
    // side file removed here.
    if (!d_->ws) {
        workbook_close(d_->wb);
        QFile::remove(d_->side);
        throw SheetError(QStringLiteral("Nome de planilha inválido: \"%1\".").arg(sheetName));
    }
}

// Acts only when close() was never called. Closing is needed to free the workbook, and the file it
// produces is then thrown away.
StreamWriter::~StreamWriter() {
    if (d_->wb) {
        const CNumericLocale numeric;
        workbook_close(d_->wb);
        QFile::remove(d_->side);
    }
}

void StreamWriter::setColumnWidth(int column, double width) {
    if (column < 1 || width < 0)
        throw SheetError(QStringLiteral("Largura de coluna inválida."));
    check(d_->path,
          worksheet_set_column(d_->ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr));
}

void StreamWriter::write(int row, int column, const Value& value, const CellStyle& style) {
    if (row < 1 || column < 1)
        throw SheetError(QStringLiteral("Célula inválida: linha %1, coluna %2.").arg(row).arg(column));
    // The library keeps only the current row in memory, so an earlier one can no longer be
    // changed. After row 5, another cell of row 5 is accepted and row 4 throws.
    if (row < d_->lastRow)
        throw SheetError(
            QStringLiteral("A linha %1 vem depois da linha %2 já gravada.").arg(row).arg(d_->lastRow));
    d_->lastRow = row;
    // A row is written to the file when the next one begins: numbers in the "C" locale.
    const CNumericLocale numeric;
    writeCell(d_->ws, row, column, Cell{value, style}, *d_->formats, d_->path);
}

void StreamWriter::close() {
    if (!d_->wb)
        return;
    const CNumericLocale numeric;
    // Cleared before the workbook is closed, so that a failure below cannot make the destructor
    // close it a second time. A second close() returns at once for the same reason.
    lxw_workbook* wb = std::exchange(d_->wb, nullptr);
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        QFile::remove(d_->side);
        fail(d_->path, e);
    }
    putInPlace(d_->side, d_->path);
}

} // namespace tulvar::sheet
