#pragma once

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tulvar::test {

// Reads real PDF files through poppler's command-line tools, as a reader of the file would.

// The text of every page (pdftotext, UTF-8), one entry per page.
QStringList pdfPages(const QString& path);
// Page sizes in millimetres (pdfinfo), in page order.
QList<QSizeF> pdfPageSizesMm(const QString& path);
// One page (1-based) rasterised in grey at `dpi` (pdftoppm).
QImage pdfPageImage(const QString& path, int page, int dpi);
// The words of a text, sorted: texts laid out differently still compare equal word for word.
QStringList sortedWords(const QString& text);

} // namespace tulvar::test
