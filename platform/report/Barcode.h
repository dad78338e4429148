#pragma once

#include "platform/report/Report.h"

#include <QList>
#include <QRectF>
#include <QString>

namespace tulvar::report {

// The bars of a barcode, as rectangles in a unit box (0..1 across, 0..1 down), from libzint.
struct BarcodeBars {
    QList<QRectF> bars;
    QString error; // empty when encoded
    bool ok() const { return error.isEmpty(); }
};

// Interleaved 2 of 5 takes digits only; an odd count gets a leading zero. Code 128 takes
// printable ASCII and carries its check character.
BarcodeBars encodeBarcode(Symbology s, const QString& data);

} // namespace tulvar::report
