#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

// The conversions the posting's writers bind their values with: a text in the source's UTF-8, an
// exact decimal, and an optional value (empty: SQL NULL).
namespace tulvar::estoque::sql {

inline QString S(const char* t) {
    return QString::fromUtf8(t);
}
inline QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
template <typename T> QVariant Opcional(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace tulvar::estoque::sql
