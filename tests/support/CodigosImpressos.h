#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What a receipt printer would put on paper, read back: the raster pictures of its ESC/POS bytes,
// the codes in a picture read by a real decoder (zbar's zbarimg), and the text lines of the job.

namespace tulvar::test {

// Every GS v 0 picture of the bytes, in order, black on white.
QList<QImage> RasterEscPos(const QByteArray& bytes);
// The codes zbar reads in the picture (a quiet zone is added round it), in its order; each as the
// text it holds.
QStringList LeCodigos(const QImage& figura);
// The printed lines: the bytes as Latin-1 text without the escape sequences and pictures, split at
// CR LF.
QStringList LinhasEscPos(const QByteArray& bytes);

} // namespace tulvar::test
