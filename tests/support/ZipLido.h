#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tulvar::test {

// Every entry of a zip archive by its name, with its bytes, read back through libzip. Fails the
// running test (and answers empty) when the archive cannot be read.
QMap<QString, QByteArray> EntradasZip(const QString& arquivo);

} // namespace tulvar::test
