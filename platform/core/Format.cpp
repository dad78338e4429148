/*
 * Converts amounts and dates to and from their Brazilian screen text. Formatting rounds through
 * Decimal first and then rearranges its database text as a string, so no digit passes through
 * floating point. Parsing goes the other way: it checks the separators, rewrites the text in
 * database form and leaves the digits to Decimal::parse.
 */
#include "platform/core/Format.h"

namespace tulvar {

namespace {
QString groupThousands(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // n - i digits are still to come: "1234567" gets its dots before i = 1 and i = 4, giving
        // "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString format(const Decimal& value, int decimals, Rounding mode, bool grouped) {
    const QString db = value.rounded(decimals, mode).toString();
    QString sign;
    QString body = db;
    // The sign comes off before grouping, which would count it as a digit and turn "-123" into
    // "-.123".
    if (body.startsWith(u'-')) {
        sign = QStringLiteral("-");
        body = body.mid(1);
    }
    const qsizetype point = body.indexOf(u'.');
    QString whole = point < 0 ? body : body.left(point);
    const QString frac = point < 0 ? QString() : body.mid(point + 1);
    if (grouped)
        whole = groupThousands(whole);
    return sign + whole + (frac.isEmpty() ? QString() : u',' + frac);
}
} // namespace

QString formatDecimal(const Decimal& value, int decimals, Rounding mode) {
    return format(value, decimals, mode, true);
}

QString formatDecimalPlain(const Decimal& value, int decimals, Rounding mode) {
    return format(value, decimals, mode, false);
}

std::optional<Decimal> parseScreenDecimal(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString sign;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        if (text.startsWith(u'-'))
            sign = QStringLiteral("-");
        text = text.mid(1);
    }
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0 && text.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    QString whole = comma < 0 ? text : text.left(comma);
    const QString frac = comma < 0 ? QString() : text.mid(comma + 1);
    if (frac.contains(u'.'))
        return std::nullopt;
    if (whole.contains(u'.')) {
        const QStringList groups = whole.split(u'.');
        for (int i = 0; i < groups.size(); ++i) {
            const qsizetype len = groups[i].size();
            // The first group has one to three digits and the others exactly three, so "1.23" is
            // refused instead of being read as 123.
            if ((i == 0 && (len < 1 || len > 3)) || (i > 0 && len != 3))
                return std::nullopt;
        }
        whole = groups.join(QString());
    }
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    // ",5" is passed on as "0.5" and "5," as "5".
    return Decimal::parse(sign + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (frac.isEmpty() ? QString() : u'.' + frac));
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::optional<QDate> parseScreenDate(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace tulvar
