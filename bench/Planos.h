#pragma once

#include "platform/db/Connection.h"

#include <cstdio>

// Prints the plan the server chooses for the statement, under the label.
inline void plano(tulvar::db::Connection& c, const char* rotulo, const QString& sql,
                  const tulvar::db::Params& p = {}) {
    const tulvar::db::Result r = c.exec(QStringLiteral("EXPLAIN ") + sql, p);
    std::printf("plan of %s:\n", rotulo);
    for (int i = 0; i < r.rows(); ++i)
        std::printf("    %s\n", qPrintable(r.text(i, 0)));
}
