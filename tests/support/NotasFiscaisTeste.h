#pragma once

// NF-e headers and items written straight into `nota1` and `nota2` for the fiscal reports and the
// paper invoice: the columns the test gives, the item keys drawn per store in order.

#include "platform/db/Connection.h"
#include "tests/support/Registros.h"

#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace tulvar::test {

// A row's columns written as a list of names and values.
inline QVariantMap Colunas(std::initializer_list<std::pair<const char*, QVariant>> l) {
    QVariantMap m;
    for (const auto& [k, v] : l)
        m.insert(QLatin1String(k), v);
    return m;
}

inline void InsereNotaFiscal(db::Connection& c, qint64 numero, int loja, const QVariantMap& cabecalho,
                             const QList<QVariantMap>& itens = {}) {
    InsereLinha(c, QStringLiteral("nota1"),
                Junta({{QStringLiteral("numero"), numero}, {QStringLiteral("loja"), loja}}, cabecalho));
    for (const QVariantMap& i : itens) {
        const qint64 pk = c.exec(QStringLiteral("select coalesce(max(pk), 0) + 1 from nota2 where loja = :l"),
                                 {{QStringLiteral("l"), loja}})
                              .integerOr(0, QStringLiteral("?column?"), 1);
        InsereLinha(c, QStringLiteral("nota2"),
                    Junta({{QStringLiteral("numero"), numero},
                           {QStringLiteral("loja"), loja},
                           {QStringLiteral("pk"), pk}},
                          i));
    }
}

} // namespace tulvar::test
