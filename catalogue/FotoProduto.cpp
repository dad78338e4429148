/*
 * Reduces or enlarges a picture file to fit a fixed box and encodes it as JPEG. TamanhoFoto works
 * out the size first, and RedimensionaFoto decodes, draws and appends in that order, so a failure
 * leaves the caller's bytes as they were.
 */
#include "catalogue/FotoProduto.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLargura = 206;
constexpr int kAltura = 166;

// Nearest whole number, an exact half to the even one.
int Arredonda(float x) {
    return int(std::nearbyint(x));
}
} // namespace

QSize TamanhoFoto(const QSize& original) {
    if (original.width() <= 0 || original.height() <= 0)
        return QSize();
    // Single precision, as the box's own aspect: 206 / 1.3333334 falls just below 154.5.
    const float aspecto = float(original.width()) / float(original.height());
    const float aspectoCaixa = float(kLargura) / float(kAltura);
    // A picture of 600 x 800 has aspect 0.75, below the box's 1.24, so it takes the full height
    // and 166 x 0.75 = 124.5, rounded to 124.
    QSize t = aspecto > aspectoCaixa ? QSize(kLargura, Arredonda(float(kLargura) / aspecto))
                                     : QSize(Arredonda(float(kAltura) * aspecto), kAltura);
    // A very long picture could round to 0 on one side; it keeps at least one pixel.
    return t.expandedTo(QSize(1, 1));
}

bool RedimensionaFoto(const QString& aArquivo, QByteArray& aStreamFoto) {
    QImageReader leitor(aArquivo);
    const QSize original = leitor.size();
    const QSize alvo = TamanhoFoto(original);
    if (!alvo.isValid())
        return false;
    // Large pictures are decoded at a fraction of their size: only the speed changes.
    const int n = std::min(original.width() / alvo.width(), original.height() / alvo.height());
    // For 4000 x 3000 the target is 206 x 154 and n is 19, so it is decoded at 500 x 375, still
    // above the target.
    const int fracao = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 1;
    if (fracao > 1)
        leitor.setScaledSize(QSize(original.width() / fracao, original.height() / fracao));
    const QImage lida = leitor.read();
    if (lida.isNull())
        return false;
    QImage destino(alvo, QImage::Format_RGB32);
    destino.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&destino);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), alvo), lida);
    }
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    if (!destino.save(&b, "JPG"))
        return false;
    aStreamFoto.append(jpeg);
    return true;
}
