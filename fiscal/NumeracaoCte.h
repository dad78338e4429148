#pragma once

// The CT-e numbering: one sequence, cte_numero_seq, shared by every station and store.

#include "platform/db/Connection.h"

#include <QString>

namespace cte {

// The sequence's last value, as the renumbering dialog shows it (it needs no number drawn on
// this connection first).
qint64 NumeracaoAtualCte(tulvar::db::Connection& c);

// The next CT-e receives exactly `valor`. A value at or below a number in use would make every
// new CT-e fail on the key, so it is refused with "Já existe CTe com número igual ou superior a
// este" (Failure), the check and the change in one statement.
void AlteraNumeracaoCte(tulvar::db::Connection& c, qint64 valor);

// The warning after the change.
QString MensagemNumeracaoCte(qint64 valor);

} // namespace cte
