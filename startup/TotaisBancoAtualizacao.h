#pragma once

#include "platform/db/Connection.h"

namespace tulvar::startup {

// Each bank account's total of its counted entries (cleared, not deleted, credits less debits),
// `totais_lancamentos_banco`, kept by the database itself on every write to `lancamentos_banco`,
// whoever writes it: the balance rule reads the account's balance from it instead of summing
// every entry again at each posting. Made once, filled from the entries under their lock in the
// same transaction, so that no entry is written between the sum and the trigger.
void GaranteTotaisLancamentosBanco(db::Connection& conexao);

} // namespace tulvar::startup
