#pragma once

// "Duplicar Nota" (`Proc_DuplicarNFe`): a stored note copied into the next number of its store,
// with its items, installments, referenced coupons and volumes, in one serializable transaction.

#include "nfe/SaidasNFe.h"

#include <optional>

namespace tulvar::nfe {

// The copy's number; nothing, with "Nenhuma Nota Selecionada" shown, when the note is not in the
// database. The copy keeps every column of the header but its fiscal state (key, status, file
// names, protocols, documents, cancellation and voiding), which start empty; every copied row takes
// the next key of its table for the store. A conflict with another station runs the copy again
// from the start, a few times, before it is reported; a failure leaves the database as it was.
std::optional<qint64> DuplicaNFe(db::Connection& c, const NotaNFe& nota);

} // namespace tulvar::nfe
