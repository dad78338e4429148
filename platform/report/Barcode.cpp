#include "platform/report/Barcode.h"

#include <zint.h>

#include <memory>

namespace tulvar::report {

BarcodeBars encodeBarcode(Symbology s, const QString& data) {
    BarcodeBars out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("Código de barras vazio");
        return out;
    }
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> sym(ZBarcode_Create(), &ZBarcode_Delete);
    if (!sym) {
        out.error = QStringLiteral("Sem memória para o código de barras");
        return out;
    }
    sym->symbology = s == Symbology::Interleaved2of5 ? BARCODE_C25INTER : BARCODE_CODE128;
    sym->show_hrt = 0; // the readable text, when wanted, is a text item of its own
    sym->input_mode = UNICODE_MODE;
    sym->whitespace_width = 0;
    sym->border_width = 0;
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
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

} // namespace tulvar::report
