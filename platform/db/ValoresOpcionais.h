#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>

#include <optional>

// A field's value as a statement parameter: SQL null for a value that is not there (an empty
// optional, an empty text).

namespace tulvar::db {

inline QVariant valorOuNulo(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}
inline QVariant valorOuNulo(const std::optional<qint64>& i) {
    return i ? QVariant(*i) : QVariant();
}
inline QVariant textoOuNulo(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace tulvar::db
