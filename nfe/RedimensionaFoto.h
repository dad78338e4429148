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

// `RedimensionaFoto` of the point-of-sale logo: the JPEG file `aArquivo` decoded at the reduced
// size, drawn stretched over the box's result and encoded again as JPEG, the catalogue's picture
// reduction with the logo's box. Throws Failure when the file is no readable JPEG.
QByteArray RedimensionaFoto(const QString& aArquivo);

} // namespace tulvar::nfe
