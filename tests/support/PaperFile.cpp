/*
 * Registers a file in a temporary folder as the only printer, so that the constructor, the reading
 * and the clearing share one path; a file that cannot be opened reads as empty.
 */
#include "tests/support/PaperFile.h"

#include "platform/print/PrinterRegistry.h"

#include <QFile>

namespace tulvar::test {

PaperFile::PaperFile(const QString& printerName) : name_(printerName) {
    print::PrinterRegistry::instance().clear();
    print::PrinterRegistry::instance().addPrinter({name_, print::SinkKind::File, path()});
}

QString PaperFile::path() const {
    return dir_.filePath(QStringLiteral("papel.prn"));
}

QByteArray PaperFile::bytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PaperFile::clear() {
    QFile::remove(path());
}

} // namespace tulvar::test
