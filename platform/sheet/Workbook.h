#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// Spreadsheet workbooks as the program writes them: named sheets whose cells are set by row and
// column (1-based, as the spreadsheet program counts them) or by address ("C1"), each with a
// value (text, exact decimal or date) and a style (bold, alignment, borders, number format, fill),
// columns with a width or fitted to their contents, saved as an XLSX file.
//
// A cell's value and its style are set separately and in any order (the number format first and
// the value after, as the exports do, or the other way round): the workbook is kept as a model
// and written out whole by save().

namespace tulvar::sheet {

class SheetError : public Failure {
public:
    using Failure::Failure;
};

enum class HAlign { General, Left, Center, Right };
enum class Border { None, Thin, Medium, Thick, Dashed, Dotted, Double };

struct CellStyle {
    bool bold = false;
    HAlign align = HAlign::General;
    Border border = Border::None; // all four sides
    // In the file's own notation ("#,##0.00", "dd/mm/yyyy", "@"); see localFormat() for the
    // Brazilian notation the spreadsheet program shows ("#.##0,00", "dd/mm/aaaa").
    QString numberFormat;
    QColor fill; // invalid: no fill
    bool operator==(const CellStyle&) const = default;
};

// A number format in the Brazilian notation of the spreadsheet program ("R$ #.##0,00", "dd/mm/aaaa")
// in the file's notation ("R$ #,##0.00", "dd/mm/yyyy"): "." and "," swap and the year's "a" is
// "y", outside quoted literals.
QString localFormat(const QString& brazilian);

// A cell's value: nothing, a text, an exact decimal or a date.
struct Value {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString text;
    Decimal number;
    QDate date;

    Value() = default;
    Value(const QString& t) : kind(Kind::Text), text(t) {}     // NOLINT: a text reads naturally as a value
    Value(const Decimal& d) : kind(Kind::Number), number(d) {} // NOLINT
    Value(const QDate& d) : kind(d.isValid() ? Kind::Date : Kind::Empty), date(d) {} // NOLINT
};

struct Cell {
    Value value;
    CellStyle style;
};

// "C1" -> (1, 3); "AA10" -> (10, 27). Throws SheetError for an address that is not one.
std::pair<int, int> parseAddress(const QString& address);
// (1, 3) -> "C1".
QString address(int row, int column);

class Worksheet {
public:
    explicit Worksheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // The cell, made empty on first use. Rows and columns start at 1; 0 or less throws.
    Cell& cell(int row, int column);
    Cell& cell(const QString& addr);
    const Cell* find(int row, int column) const;

    // Values; an empty optional leaves the cell without a value.
    void setText(int row, int column, const QString& text) { cell(row, column).value = text; }
    void setNumber(int row, int column, const Decimal& value) { cell(row, column).value = value; }
    void setNumber(int row, int column, const std::optional<Decimal>& value);
    void setDate(int row, int column, const QDate& date);
    void setText(const QString& addr, const QString& text) { cell(addr).value = text; }

    // Style steps on one cell.
    void setBold(int row, int column, bool on = true) { cell(row, column).style.bold = on; }
    void setAlign(int row, int column, HAlign a) { cell(row, column).style.align = a; }
    void setBorder(int row, int column, Border b) { cell(row, column).style.border = b; }
    void setNumberFormat(int row, int column, const QString& f) { cell(row, column).style.numberFormat = f; }
    void setFill(int row, int column, const QColor& c) { cell(row, column).style.fill = c; }

    // Width of a column in the spreadsheet's character units.
    void setColumnWidth(int column, double width);
    std::optional<double> columnWidth(int column) const;
    // Every column that holds a value gets the width of its longest shown value (texts, decimals
    // as shown with their format's decimals, dates as dd/mm/yyyy), plus a little room; a column
    // given a width keeps the larger of the two.
    void fitColumns();

    const QMap<std::pair<int, int>, Cell>& cells() const { return cells_; }
    const QMap<int, double>& widths() const { return widths_; }

private:
    QString name_;
    QMap<std::pair<int, int>, Cell> cells_;
    QMap<int, double> widths_;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new sheet at the end. Throws SheetError when the name is empty, longer than 31
    // characters, holds one of []:*?/\ or is taken (without regard to case).
    Worksheet& addSheet(const QString& name);
    int sheetCount() const { return int(sheets_.size()); }
    // 1-based, as the spreadsheet program numbers them.
    Worksheet& sheet(int index);

    // Writes the whole workbook to `path` (an existing file is replaced once the new one is whole).
    // Throws SheetError with the reason when the file cannot be written; the earlier file, if any,
    // is then left as it was.
    void save(const QString& path) const;

private:
    QList<std::shared_ptr<Worksheet>> sheets_;
};

// A one-sheet workbook written straight to its file as its rows come (the library's
// constant-memory mode): the memory it takes stays the same whatever the number of rows. Column
// widths are set before the first cell; rows go in increasing order, the cells of a row in any
// order. Texts are stored in their cells rather than in the shared table.
class StreamWriter {
public:
    // Throws SheetError when the file cannot be made or the sheet name is not one.
    StreamWriter(const QString& path, const QString& sheetName);
    // Without close() nothing is left behind: an earlier file at the path stays as it was.
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void setColumnWidth(int column, double width);
    // Throws SheetError for a row before one already written.
    void write(int row, int column, const Value& value, const CellStyle& style = {});
    // Finishes the file and puts it in place of any earlier one. Throws SheetError with the
    // reason when it cannot be written.
    void close();

private:
    struct State;
    std::unique_ptr<State> d_;
};

} // namespace tulvar::sheet
