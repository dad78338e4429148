/*
 * Scans the bytes of a printer job, with Sequencia giving the length of the command at a position,
 * or 0 for a plain byte. RasterEscPos keeps the pictures and skips the rest, LinhasEscPos does the
 * reverse, and LeCodigos hands a picture to the external zbarimg program, which must be installed.
 */
#include "tests/support/CodigosImpressos.h"

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace tulvar::test {

namespace {

// The length of the escape sequence at `i` (ESC or GS), the picture's included.
int Sequencia(const QByteArray& b, int i, QImage* figura) {
    const uchar c = uchar(b[i]);
    if (c == 0x1D && i + 7 < b.size() && b[i + 1] == 'v' && b[i + 2] == '0') {
        // The width is in bytes of eight dots, low byte first: 48, 0 is 384 dots.
        const int largura = uchar(b[i + 4]) | (uchar(b[i + 5]) << 8);
        const int altura = uchar(b[i + 6]) | (uchar(b[i + 7]) << 8);
        if (figura) {
            *figura = QImage(largura * 8, altura, QImage::Format_Grayscale8);
            figura->fill(Qt::white);
            for (int y = 0; y < altura; ++y)
                for (int x = 0; x < largura * 8; ++x) {
                    // For x = 9 the bit is 0x40 of the row's second byte. Dots whose bytes lie
                    // past the end of a cut picture stay white.
                    const int k = i + 8 + y * largura + x / 8;
                    if (k < b.size() && (uchar(b[k]) & (0x80 >> (x % 8))))
                        figura->setPixel(x, y, qRgb(0, 0, 0));
                }
        }
        // This may run past the buffer when the picture is cut; the callers' loops then simply
        // end.
        return 8 + largura * altura;
    }
    if (c == 0x1B && i + 1 < b.size()) {
        const char cmd = b[i + 1];
        if (cmd == '@' || cmd == 'm' || cmd == 'w')
            return 2;
        return 3; // ESC t n, ESC E n, ESC a n, ESC ! n
    }
    return 0;
}

} // namespace

QList<QImage> RasterEscPos(const QByteArray& bytes) {
    QList<QImage> l;
    for (int i = 0; i < bytes.size();) {
        QImage f;
        const int n = Sequencia(bytes, i, &f);
        if (!f.isNull())
            l << f;
        i += n > 0 ? n : 1;
    }
    return l;
}

QStringList LeCodigos(const QImage& figura) {
    QTemporaryDir pasta;
    const int margem = 40;
    // Doubled, with the margin on both sides: 100 x 50 becomes 280 x 180.
    QImage img(figura.width() * 2 + 2 * margem, figura.height() * 2 + 2 * margem, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&img);
        p.drawImage(QRect(margem, margem, figura.width() * 2, figura.height() * 2), figura);
    }
    const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
    if (!img.save(arquivo))
        return {QStringLiteral("(a figura não pôde ser gravada)")};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    // Also false when zbarimg cannot be started. A failure comes back as an entry of the list, so
    // a test comparing codes shows the reason.
    if (!zbar.waitForFinished(30000))
        return {QStringLiteral("(zbarimg não respondeu)")};
    QStringList l;
    for (const QByteArray& linha : zbar.readAllStandardOutput().split('\n'))
        if (!linha.isEmpty())
            l << QString::fromUtf8(linha);
    return l;
}

QStringList LinhasEscPos(const QByteArray& bytes) {
    QByteArray texto;
    for (int i = 0; i < bytes.size();) {
        const int n = Sequencia(bytes, i, nullptr);
        if (n > 0) {
            i += n;
            continue;
        }
        texto += bytes[i++];
    }
    QStringList l = QString::fromLatin1(texto).split(QStringLiteral("\r\n"));
    // Blank lines at the end go; those between printed lines stay.
    while (!l.isEmpty() && l.last().trimmed().isEmpty())
        l.removeLast();
    return l;
}

} // namespace tulvar::test
