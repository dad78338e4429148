#pragma once

#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one transaction shape of the purchase entry's posting and reversal: serializable, the
// tables locked in access exclusive mode in the given order, run again on a conflict with another
// station. What stops it and what reaches the clerk after the rollback is decided here once.

namespace tulvar::estoque {

// A stop inside the transaction: the message the clerk reads once everything is rolled back.
class RecusaEntrada : public Failure {
public:
    using Failure::Failure;
};

inline const QString kErroInesperado = QStringLiteral("Ocorreu um erro inesperado: ");

// Runs `trabalho` with `tabelas` locked. A RecusaEntrada is answered as its message (nothing
// stored). A lock held past the session's wait, a conflict that outlasts the retries and a lost
// connection reach the caller as the database layer's failure; any other failure as
// "Ocorreu um erro inesperado: " + its text. Nothing answered: committed.
std::optional<QString> TransacaoEntrada(db::Connection& c, const QStringList& tabelas,
                                        const std::function<void()>& trabalho);

} // namespace tulvar::estoque
