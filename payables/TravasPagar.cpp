/*
 * Queues the table locks of a payables booking from one fixed list, whose order decides where
 * competing bookings wait.
 */
#include "payables/TravasPagar.h"

#include "platform/db/Pipeline.h"

namespace tulvar::payables {

const QStringList& OrdemTravasPagar() {
    // Built once and returned by reference, so the order cannot differ between calls.
    static const QStringList ordem = {QStringLiteral("pagar"),       QStringLiteral("lancamentos_banco"),
                                      QStringLiteral("caimov1"),     QStringLiteral("caimov2"),
                                      QStringLiteral("pagamentos1"), QStringLiteral("pagamentos2"),
                                      QStringLiteral("pagamentos3"), QStringLiteral("contas")};
    return ordem;
}

void TravaTabelasPagar(db::Connection& c) {
    db::lockLater(c, OrdemTravasPagar());
}

} // namespace tulvar::payables
