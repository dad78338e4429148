#pragma once

#include "tests/parties/ApoioRelatorios.h"

#include <QTemporaryDir>
#include <QVariantMap>

// What the cash report tests share: a row's columns written inline, and a page report's text.
namespace tulvar::test {

inline QVariantMap Colunas(std::initializer_list<std::pair<const char*, QVariant>> valores) {
    QVariantMap r;
    for (const auto& [k, v] : valores)
        r.insert(QString::fromLatin1(k), v);
    return r;
}

// The pages as pdftotext reads them, blanks folded (it keeps no runs of blanks).
inline QString TextoPdf(report::Report& r) {
    QTemporaryDir dir;
    return paginasPdf(r, dir).join(u'\f').simplified();
}

// What a reader of the report's PDF finds wrong in its layout: words printed over one another
// and words outside the first page layout's body (the rules of the header span it).
inline QStringList DefeitosPdf(report::Report& r) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(r.name() + QStringLiteral(".pdf"));
    report::writePdf(r, arquivo);
    const QList<PdfWord> palavras = pdfWords(arquivo);
    const report::PageLayout& p = r.pages().first();
    return overlappingWords(palavras) +
           wordsOutside(palavras, p.margins.left, p.margins.left + p.bodyWidth());
}

} // namespace tulvar::test
