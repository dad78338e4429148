/*
 * Turns text into barcode bars through zint, and draws such bars as a grayscale image.
 * encodeBarcode takes zint's vector form and scales each rectangle to a unit box, so the result
 * has no size of its own. Failures come back as text in BarcodeBars::error, with no bars.
 * barcodeImage works from the rectangles alone: it recovers the module grid from the narrowest one
 * and draws on whole dots.
 */
#include "platform/report/Barcode.h"

#include <zint.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tulvar::report {

namespace {

int ZintSymbology(Symbology s) {
    switch (s) {
    case Symbology::Interleaved2of5:
        return BARCODE_C25INTER;
    case Symbology::QrCode:
        return BARCODE_QRCODE;
    case Symbology::Code128:
        break;
    }
    return BARCODE_CODE128;
}

} // namespace

BarcodeBars encodeBarcode(Symbology s, const QString& data) {
    BarcodeBars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("Código de barras vazio");
        return out;
    }
    // The deleter frees the symbol on each return, so errtxt is copied into a QString before that.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> sym(ZBarcode_Create(), &ZBarcode_Delete);
    if (!sym) {
        out.error = QStringLiteral("Sem memória para o código de barras");
        return out;
    }
    sym->symbology = ZintSymbology(s);
    if (s == Symbology::QrCode)
        sym->option_1 = 2; // error correction level M
    sym->show_hrt = 0;     // the readable text, when wanted, is a text item of its own
    sym->input_mode = UNICODE_MODE;
    // With no margin around the bars, the unit box ends at the outermost ones.
    sym->whitespace_width = 0;
    sym->border_width = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    // Codes below ZINT_ERROR are warnings; the symbol is still built and used.
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromLatin1(sym->errtxt);
        return out;
    }
    if (ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector) {
        out.error = QString::fromLatin1(sym->errtxt);
        return out;
    }
    const double w = sym->vector->width;
    const double h = sym->vector->height;
    if (w <= 0 || h <= 0) {
        out.error = QStringLiteral("Código de barras sem barras");
        return out;
    }
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        out.bars.append(QRectF(r->x / w, r->y / h, r->width / w, r->height / h));
    return out;
}

QImage barcodeImage(const BarcodeBars& b, int moduleDots, int heightDots) {
    if (b.bars.isEmpty() || moduleDots <= 0)
        return {};
    // Every bar is a whole number of modules wide (and, in a QR code, high): the narrowest one
    // gives the count across.
    double menorL = 1, menorA = 1;
    // One bar shorter than the box is enough to make the code two-dimensional.
    bool linear = true;
    for (const QRectF& r : b.bars) {
        menorL = std::min(menorL, r.width());
        menorA = std::min(menorA, r.height());
        linear = linear && r.height() > 0.999;
    }
    // A narrowest bar of 1/101 gives 101 columns; at 3 dots each the image is 303 dots wide.
    const int colunas = int(std::lround(1.0 / menorL));
    const int linhas = linear ? 1 : int(std::lround(1.0 / menorA));
    const int largura = colunas * moduleDots;
    const int altura = linear ? std::max(1, heightDots) : linhas * moduleDots;
    QImage img(largura, altura, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const QRectF& r : b.bars) {
        // Rounding to whole modules comes before the multiplication, so equal bars get equal dots:
        // 10/101 is column 10, which starts at dot 30 with 3 dots a module.
        const int x = int(std::lround(r.x() * colunas)) * moduleDots;
        const int w = int(std::lround(r.width() * colunas)) * moduleDots;
        const int y = linear ? 0 : int(std::lround(r.y() * linhas)) * moduleDots;
        const int h = linear ? altura : int(std::lround(r.height() * linhas)) * moduleDots;
        p.fillRect(x, y, w, h, Qt::black);
    }
    return img;
}

} // namespace tulvar::report
