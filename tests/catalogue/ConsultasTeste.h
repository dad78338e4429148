#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// What a test reads back from the database: the rows of a query as text, columns joined by "|"
// and rows by line breaks, and the "n" of a counting query.
inline QString Linhas(tulvar::db::Connection& c, const QString& sql, const tulvar::db::Params& p = {}) {
    const tulvar::db::Result r = c.exec(sql, p);
    QStringList l;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList cols;
        for (int j = 0; j < r.columns(); ++j)
            cols << r.text(i, j);
        l << cols.join(QStringLiteral("|"));
    }
    return l.join(QStringLiteral("\n"));
}

inline qint64 Conta(tulvar::db::Connection& c, const QString& sql, const tulvar::db::Params& p = {}) {
    return c.exec(sql, p).integerOr(0, QStringLiteral("n"), -1);
}
