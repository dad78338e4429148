#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringList>

namespace tulvar::test {

// A number read back from a column as text, shown with two decimals when it has no more than two
// significant ones (a station's table may keep prices with five places): "12.00000" is "12.00",
// "1.23900" stays "1.239", anything that is not a number stays as it is.
inline QString DuasCasas(const QString& texto) {
    const auto d = Decimal::parse(texto);
    if (!d || d->scale() <= 2)
        return texto;
    const Decimal n = d->normalized();
    return n.scale() <= 2 ? n.rescaled(2).toString() : n.toString();
}

// The same for each cell of a row read back as cells joined by "|".
inline QString DuasCasasLinha(const QString& linha) {
    QStringList cel = linha.split(u'|');
    for (QString& c : cel)
        c = DuasCasas(c);
    return cel.join(u'|');
}
inline QStringList DuasCasasLinhas(QStringList linhas) {
    for (QString& l : linhas)
        l = DuasCasasLinha(l);
    return linhas;
}

} // namespace tulvar::test
