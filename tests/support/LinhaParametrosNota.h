#pragma once

// A store's fiscal settings row as the server holds it, for the tests of the settings screens.
// Header-only.

#include "platform/db/Connection.h"

#include <QMap>
#include <QString>

namespace tulvar::test {

// Every column of the row (station `estacao`, store `loja`) by its lower-case name, a null as
// "<nulo>"; empty when there is no such row.
inline QMap<QString, QString> LinhaParametrosNota(db::Connection& c, int estacao, int loja) {
    const auto r = c.exec(QStringLiteral("select * from parametros_nota where estacao = :e and loja = :l"),
                          {{QStringLiteral("e"), estacao}, {QStringLiteral("l"), loja}});
    QMap<QString, QString> m;
    for (int k = 0; k < r.columns() && !r.isEmpty(); ++k)
        m.insert(r.columnName(k).toLower(), r.isNull(0, k) ? QStringLiteral("<nulo>") : r.text(0, k));
    return m;
}

// One column of that row; "<sem linha>" when there is no such row.
inline QString ValorParametrosNota(db::Connection& c, int estacao, int loja, const QString& coluna) {
    const QMap<QString, QString> linha = LinhaParametrosNota(c, estacao, loja);
    return linha.isEmpty() ? QStringLiteral("<sem linha>") : linha.value(coluna.toLower());
}

} // namespace tulvar::test
