/*
 * Turns cell values into currency text, trying the database's number form before the screen's;
 * blank cells keep the base delegate's text.
 */
#include "shell/DelegadoMoeda.h"

#include "platform/core/Decimal.h"
#include "platform/core/Format.h"

using namespace tulvar;

QString TextoMoeda(const QString& valor) {
    auto d = Decimal::parse(valor.trimmed());
    if (!d)
        d = parseScreenDecimal(valor.trimmed());
    if (!d)
        return valor;
    // The sign is removed first so that it lands before the symbol. Ties round to the even digit:
    // 0.125 gives "R$ 0,12".
    const QString texto =
        QStringLiteral("R$ ") + formatDecimal(d->isNegative() ? -*d : *d, 2, Rounding::HalfEven);
    return d->isNegative() ? QStringLiteral("-") + texto : texto;
}

QString TDelegadoMoeda::displayText(const QVariant& valor, const QLocale& local) const {
    if (valor.isNull() || valor.toString().trimmed().isEmpty())
        return QStyledItemDelegate::displayText(valor, local);
    return TextoMoeda(valor.toString());
}
