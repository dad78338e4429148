#include "nfe/RedimensionaFoto.h"

#include "platform/core/Failure.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tulvar::nfe {

namespace {

// a / b rounded to the nearest integer, halves to even (a, b > 0).
qint64 DivideParaPar(qint64 a, qint64 b) {
    const qint64 q = a / b, r = a % b;
    if (2 * r > b || (2 * r == b && q % 2 != 0))
        return q + 1;
    return q;
}

} // namespace

QSize TamanhoLogoPdv(QSize original) {
    const qint64 w = original.width(), h = original.height();
    const qint64 cw = kCaixaLogoPdv.width(), ch = kCaixaLogoPdv.height();
    // w / h > cw / ch, compared without division.
    if (w * ch > cw * h)
        return QSize(int(cw), int(std::max<qint64>(1, DivideParaPar(cw * h, w))));
    return QSize(int(std::max<qint64>(1, DivideParaPar(ch * w, h))), int(ch));
}

int DivisorDecodificacao(QSize original, QSize resultado) {
    const int n = std::min(original.width() / resultado.width(), original.height() / resultado.height());
    if (n < 2)
        return 1;
    if (n < 4)
        return 2;
    if (n < 8)
        return 4;
    return 8;
}

QByteArray RedimensionaFoto(const QString& aArquivo) {
    QImageReader leitor(aArquivo);
    const QSize original = leitor.size();
    if (!original.isValid() || original.isEmpty())
        throw Failure(QStringLiteral("O arquivo %1 não é uma imagem que possa ser lida.").arg(aArquivo),
                      leitor.errorString());
    const QSize resultado = TamanhoLogoPdv(original);
    const int k = DivisorDecodificacao(original, resultado);
    if (k > 1)
        leitor.setScaledSize(QSize((original.width() + k - 1) / k, (original.height() + k - 1) / k));
    const QImage decodificada = leitor.read();
    if (decodificada.isNull())
        throw Failure(QStringLiteral("O arquivo %1 não é uma imagem que possa ser lida.").arg(aArquivo),
                      leitor.errorString());
    QImage bitmap(resultado, QImage::Format_RGB32);
    {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), resultado), decodificada);
    }
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    QImageWriter escritor(&saida, "jpeg");
    if (!escritor.write(bitmap))
        throw Failure(QStringLiteral("A imagem reduzida não pôde ser gravada."), escritor.errorString());
    return bytes;
}

} // namespace tulvar::nfe
