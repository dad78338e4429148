#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tulvar {

// Screen form of amounts: "." for thousands, "," for decimals ("1.234,56"), fixed at start for every station.
// `decimals` digits are shown, the value rounded by `mode` when it has more.
QString formatDecimal(const Decimal& value, int decimals, Rounding mode);
// Same without thousands separators ("1234,56"), as edit fields show a value being typed.
QString formatDecimalPlain(const Decimal& value, int decimals, Rounding mode);

// Reads the screen form: "1.234,56", "1234,56", "-0,5", "12". Thousands dots are accepted only in
// groups of three. Returns nothing for text that is not a number.
std::optional<Decimal> parseScreenDecimal(const QString& text);

// dd/MM/yyyy, the short date of every screen and report.
QString formatDate(const QDate& date);
std::optional<QDate> parseScreenDate(const QString& text);

} // namespace tulvar
