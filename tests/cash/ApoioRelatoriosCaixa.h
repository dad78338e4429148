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

} // namespace tulvar::test
