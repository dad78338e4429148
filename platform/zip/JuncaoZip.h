#pragma once

// Archives written apart by libzip made into one, so that a writer of many files never holds more
// than one part's bookkeeping: each part's entries are copied as they are (headers and compressed
// data, nothing compressed again) and their central directories joined with the offsets moved on
// to where the entries now sit, with the zip64 records the joined archive needs (more than 65,534
// entries, or past 4 GB).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tulvar::zip {

// Writes into `destino` the entries of `partes`, in their order, as one archive. Throws Failure
// when a part cannot be read or is not an archive, or `destino` cannot be written.
void JuntaArquivosZip(const QStringList& partes, const QString& destino);

// One central directory record of a part (its fixed header, name, extra field and comment), its
// local header moved `deslocamento` bytes on. Returns the record as the joined directory holds it:
// larger by a zip64 field when the new offset no longer fits in 32 bits. Throws Failure on a
// record that is not one.
QByteArray DeslocaRegistroCentral(QByteArray registro, quint64 deslocamento);

} // namespace tulvar::zip
