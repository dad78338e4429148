#pragma once

// What the parties' report tests read back: a column of a result, and a report's pages as a
// reader of its PDF sees them.

#include "platform/db/Connection.h"
#include "platform/report/Render.h"
#include "tests/support/PdfTools.h"

#include <QStringList>
#include <QTemporaryDir>

namespace tulvar::test {

inline QStringList coluna(const db::Result& r, const QString& col) {
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, col);
    return l;
}

// The report written to a PDF in `dir` and read back page by page (pdftotext).
inline QStringList paginasPdf(report::Report& r, const QTemporaryDir& dir) {
    const QString p = dir.filePath(r.name() + QStringLiteral(".pdf"));
    report::writePdf(r, p);
    return pdfPages(p);
}

} // namespace tulvar::test
