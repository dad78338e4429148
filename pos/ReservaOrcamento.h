#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// Whether a sale line pulled from a quote is already out of stock: the quote records whether its
// booking took the stock; a quote booked before it kept that record follows the selling
// station's `retirar_estoque`.

namespace tulvar::pos {

// The SQL condition for a work line, whose quote line key is the expression `pkOrcamentos2`;
// `:pRetirar` is the station's setting.
QString ReservaOrcamentoSql(const QString& pkOrcamentos2);

// The same for one line read by the program.
bool OrcamentoReservouEstoque(db::Connection& c, std::optional<qint64> pkOrcamentos2, bool retirarEstacao);

} // namespace tulvar::pos
