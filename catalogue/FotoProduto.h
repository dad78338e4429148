#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The product's picture: a JPEG reduced to the record page's box, 206 × 166 pixels.

// The size a picture of `original` takes in the box: its proportions kept, touching the box on
// its longer side (a smaller picture is enlarged).
QSize TamanhoFoto(const QSize& original);

// `RedimensionaFoto`: reads the JPEG file, draws it over the target size and appends the result,
// encoded as JPEG, to `aStreamFoto`. False (and nothing appended) when the file cannot be read as
// a picture.
bool RedimensionaFoto(const QString& aArquivo, QByteArray& aStreamFoto);
