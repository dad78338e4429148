#pragma once

#include "platform/report/Report.h"

#include <QImage>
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
// printable ASCII and carries its check character (an even run of digits is packed two to a
// symbol). A QR code takes any text, at error correction level M; its box is square.
BarcodeBars encodeBarcode(Symbology s, const QString& data);

// The bars drawn black on white, `moduleDots` dots to the narrowest bar (a QR code's module is
// square, so `heightDots` counts only for the bars of a linear code). A code without bars gives a
// null image.
QImage barcodeImage(const BarcodeBars& b, int moduleDots, int heightDots);

} // namespace tulvar::report
