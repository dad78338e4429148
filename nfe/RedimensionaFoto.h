#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace tulvar::nfe {

// The point-of-sale logo box of the fiscal settings: 519 x 245 pixels.
inline constexpr QSize kCaixaLogoPdv{519, 245};

// The size a picture of `original` takes in the box, its aspect kept: as wide as the box when it is
// wider than the box's aspect, else as high; the other side rounded to the nearest pixel, halves
// to even.
QSize TamanhoLogoPdv(QSize original);

// How much smaller than full size the picture is decoded: 1, 2, 4 or 8, by the whole part of the
// smaller of the two side ratios (under 2: 1; 2-3: 2; 4-7: 4; 8 and above: 8).
int DivisorDecodificacao(QSize original, QSize resultado);

// Reads the JPEG file `aArquivo`, decodes it at the reduced size, draws it stretched over the
// result and gives the result encoded as JPEG. Throws Failure when the file is no readable
// picture.
QByteArray RedimensionaFoto(const QString& aArquivo);

} // namespace tulvar::nfe
