#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TextoDecimal.h"

#include <QStringList>

namespace tulvar::test {

// The rows of a query as one text to compare: cells joined by "|", rows by `entreLinhas`, each
// number shown with two decimals when it has no more (DuasCasas).
inline QString LinhasComoTexto(db::Connection& c, const QString& sql, const db::Params& params,
                               const QString& entreLinhas = QStringLiteral(";")) {
    const db::Result r = c.exec(sql, params);
    QStringList l;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList cel;
        for (int j = 0; j < r.columns(); ++j)
            cel << DuasCasas(r.text(i, j));
        l << cel.join(QLatin1Char('|'));
    }
    return l.join(entreLinhas);
}

} // namespace tulvar::test
