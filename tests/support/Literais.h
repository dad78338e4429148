#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>

// The literals tests write again and again: a text in the source's UTF-8, an exact decimal, and
// the decimal as a row's value.
inline QString S(const char* s) {
    return QString::fromUtf8(s);
}
inline tulvar::Decimal D(const char* s) {
    return tulvar::Decimal::fromString(QString::fromLatin1(s));
}
inline QVariant V(const char* s) {
    return QVariant::fromValue(D(s));
}
// The same from a test table's text.
inline QVariant V(const QString& s) {
    return QVariant::fromValue(tulvar::Decimal::fromString(s));
}
