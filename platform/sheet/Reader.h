#pragma once

#include "platform/core/Decimal.h"
#include "platform/sheet/Workbook.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tulvar::sheet {

// What one cell of a saved sheet holds: its text (a number as the file writes it, "12.5") and,
// for a number, its exact value; its style as far as the program writes styles.
struct ReadCell {
    QString text;
    std::optional<Decimal> number;
    CellStyle style;
};

struct ReadSheet {
    QString name;
    QMap<std::pair<int, int>, ReadCell> cells; // (row, column), 1-based
    QMap<int, double> widths;                  // column widths given by the file
    const ReadCell* find(int row, int column) const {
        const auto it = cells.constFind({row, column});
        return it == cells.cend() ? nullptr : &*it;
    }
    QString text(int row, int column) const {
        const ReadCell* c = find(row, column);
        return c ? c->text : QString();
    }
    QString text(const QString& addr) const {
        const auto [r, c] = parseAddress(addr);
        return text(r, c);
    }
};

// The names of an XLSX workbook's sheets, in order. Throws SheetError when the file cannot be
// read as a workbook.
QStringList sheetNames(const QString& path);

// One sheet of an XLSX workbook (1-based), with shared and inline strings and numbers.
ReadSheet readSheet(const QString& path, int index = 1);
ReadSheet readSheet(const QString& path, const QString& name);

// A date as a cell's number holds it (days since 30/12/1899).
QDate dateFromSerial(const Decimal& serial);

} // namespace tulvar::sheet
