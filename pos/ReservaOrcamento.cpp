/*
 * Tells whether a quote's booking already took the stock, with one SQL expression shared by the
 * condition for whole statements and the check of a single line, so that the two cannot disagree.
 */
#include "pos/ReservaOrcamento.h"

namespace tulvar::pos {

QString ReservaOrcamentoSql(const QString& pkOrcamentos2) {
    // COALESCE covers both a null record and a quote line that no longer exists. The argument
    // becomes statement text, so it must be a column or placeholder, never a typed value.
    return QStringLiteral("COALESCE((SELECT o1.estoque_reservado FROM orcamentos2 o2 JOIN orcamentos1 o1 ON "
                          "o1.numero = o2.numero WHERE o2.pk = ") +
           pkOrcamentos2 + QStringLiteral("), :pRetirar)");
}

bool OrcamentoReservouEstoque(db::Connection& c, std::optional<qint64> pkOrcamentos2, bool retirarEstacao) {
    if (!pkOrcamentos2)
        return retirarEstacao;
    const auto r =
        c.exec(QStringLiteral("SELECT ") + ReservaOrcamentoSql(QStringLiteral(":pPk")),
               {{QStringLiteral("pPk"), *pkOrcamentos2}, {QStringLiteral("pRetirar"), retirarEstacao}});
    return r.flag(0, 0).value_or(retirarEstacao);
}

} // namespace tulvar::pos
