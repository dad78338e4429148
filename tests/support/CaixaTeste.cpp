/*
 * Gives cash tests the server's date and a stored session, both read straight from the result of
 * one statement on the caller's connection.
 */
#include "tests/support/CaixaTeste.h"

namespace tulvar::test {

QDate dataServidor(db::Connection& c) {
    // A select without a table yields one row and current_date is not null, so the value is
    // dereferenced unchecked.
    return *c.exec(QStringLiteral("select current_date")).date(0, 0);
}

int insereCaixa(db::Connection& c, int estacao, const QDate& data, int turno, bool fechado) {
    const auto r =
        c.exec(QStringLiteral("insert into caixa (data, estacao, turno, fechado, abertura_total) "
                              "values (:pData, :pEst, :pTurno, :pFechado, 0) returning numero"),
               {{QStringLiteral("pData"), data},
                {QStringLiteral("pEst"), estacao},
                {QStringLiteral("pTurno"), turno},
                {QStringLiteral("pFechado"), fechado ? QStringLiteral("S") : QStringLiteral("N")}});
    // The number comes from the insert's own returning clause, with no second query.
    return int(*r.integer(0, 0));
}

} // namespace tulvar::test
