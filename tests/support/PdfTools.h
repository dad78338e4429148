#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tulvar::test {

// Reads real PDF files through poppler's command-line tools, as a reader of the file would.

// The text of every page (pdftotext, UTF-8), one entry per page.
QStringList pdfPages(const QString& path);
// The same with the words where they stand on the page (pdftotext -layout): a line of the page
// reads as one line, its columns apart, as a golden file of a page report keeps it.
QStringList pdfLayoutPages(const QString& path);
// Page sizes in millimetres (pdfinfo), in page order.
QList<QSizeF> pdfPageSizesMm(const QString& path);
// One page (1-based) rasterised in grey at `dpi` (pdftoppm).
QImage pdfPageImage(const QString& path, int page, int dpi);
// A word where it is printed: its page (1-based) and its box in millimetres from the page's top
// left corner (pdftotext -bbox).
struct PdfWord {
    int page = 0;
    QString text;
    QRectF boxMm;
};
QList<PdfWord> pdfWords(const QString& path);
// The pairs of words printed over or right against one another on the same page, "word1 | word2"
// each: a caption or a value wider than its column runs into the next one.
QStringList overlappingWords(const QList<PdfWord>& words);
// The words printed left of `leftMm` or right of `rightMm` ("word >" or "< word"): a caption
// wider than the last column passes the page's right rule.
QStringList wordsOutside(const QList<PdfWord>& words, double leftMm, double rightMm);
// Whether `phrase` stands in `text` as whole words: "Lançamento" is not in "LançamentoEmissão",
// two captions printed against each other.
bool containsAsWords(const QString& text, const QString& phrase);
// The words of a text, sorted: texts laid out differently still compare equal word for word.
QStringList sortedWords(const QString& text);

} // namespace tulvar::test
