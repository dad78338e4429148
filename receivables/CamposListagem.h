#pragma once

// How the receivables' listings write an amount and a date of a row.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tulvar::receivables {

// "#,##0.00"
QString Dinheiro(const Decimal& v);
// The row's date as the short date; blank when it has none.
QString DataDaLinha(const db::Result& r, int linha, const QString& coluna);

} // namespace tulvar::receivables
