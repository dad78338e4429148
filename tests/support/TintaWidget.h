#pragma once

// What a widget really paints, read from its pixels: a style sheet, a skin or a palette can each
// win over the font and colour the code asked for, so a test looks at the picture.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace tulvar::test {

namespace detalhe {

// Inside the frame, where only the background and the text are painted.
inline QImage Interior(QWidget* w) {
    const QImage i = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int margem = 3;
    return i.copy(margem, margem, qMax(0, i.width() - 2 * margem), qMax(0, i.height() - 2 * margem));
}

inline int Distancia(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The background: the colour of most pixels of the first column (the text is away from the edge).
inline QRgb Fundo(const QImage& i) {
    return i.isNull() ? 0 : i.pixel(0, i.height() / 2);
}

} // namespace detalhe

// The height in pixels of the rows where the widget painted anything but its background.
inline int AlturaDaTinta(QWidget* w) {
    const QImage i = detalhe::Interior(w);
    const QRgb fundo = detalhe::Fundo(i);
    int primeira = -1, ultima = -1;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (detalhe::Distancia(i.pixel(x, y), fundo) > 96) {
                if (primeira < 0)
                    primeira = y;
                ultima = y;
                break;
            }
    return primeira < 0 ? 0 : ultima - primeira + 1;
}

// The colour of the text: the painted pixel farthest from the background (the core of a stroke).
inline QColor CorDaTinta(QWidget* w) {
    const QImage i = detalhe::Interior(w);
    const QRgb fundo = detalhe::Fundo(i);
    QRgb cor = fundo;
    int maior = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (const int d = detalhe::Distancia(i.pixel(x, y), fundo); d > maior) {
                maior = d;
                cor = i.pixel(x, y);
            }
    return QColor(cor);
}

} // namespace tulvar::test
