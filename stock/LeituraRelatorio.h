#pragma once

#include "platform/db/Connection.h"

namespace tulvar::estoque {

// Master, detail and totals of one report come from one snapshot, and a report never writes.
template <class F> auto EmLeitura(db::Connection& c, F&& le) {
    const bool aninhada = c.inTransaction();
    db::Transaction t(c, db::Isolation::RepeatableRead);
    if (!aninhada)
        c.exec(QStringLiteral("set transaction read only"));
    auto r = le();
    t.commit();
    return r;
}

} // namespace tulvar::estoque
