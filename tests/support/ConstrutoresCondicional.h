#pragma once

#include "tests/support/Registros.h"

// Consignments (goods taken on approval) as the sale finds them: a header of a customer, booked
// ("S") or not, and its open lines.
namespace tulvar::test {

// `outras` over those columns (its day, seller, kind and total).
inline qint64 InsereCondicional(db::Connection& c, qint64 cliente,
                                const QString& lancado = QStringLiteral("S"),
                                const QVariantMap& outras = {}) {
    return InsereLinha(
        c, QStringLiteral("condicional1"),
        Junta({{QStringLiteral("codigo_cliente"), cliente}, {QStringLiteral("lancado"), lancado}}, outras),
        QStringLiteral("numero"));
}

// An open line: not returned, nothing of it returned yet; `outras` over those columns (a line
// returned or sold: `devolvido` "S" with its `qtd_devolvida`).
inline qint64 InsereItemCondicional(db::Connection& c, qint64 numero, qint64 produto, const QString& qtd,
                                    const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("condicional2"),
                       Junta({{QStringLiteral("numero"), numero},
                              {QStringLiteral("codigo_produto"), produto},
                              {QStringLiteral("qtd"), qtd},
                              {QStringLiteral("devolvido"), QStringLiteral("N")},
                              {QStringLiteral("qtd_devolvida"), 0}},
                             outras),
                       QStringLiteral("pk"));
}

// "devolvido|data_devolucao|qtd_devolvida" of a line, as text.
inline QString SituacaoItemCondicional(db::Connection& c, qint64 pk) {
    return c
        .exec(QStringLiteral(
                  "select coalesce(devolvido, '') || '|' || coalesce(data_devolucao::text, '') || '|' "
                  "|| coalesce(qtd_devolvida::numeric(10,2)::text, '') from condicional2 where pk = :p"),
              {{QStringLiteral("p"), pk}})
        .text(0, 0);
}

} // namespace tulvar::test
