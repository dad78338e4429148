#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace tulvar::db {

// What a session works out once about the tables it works on and may keep while it lasts (the
// columns of a station's work tables, made or completed when the station starts): `make` runs the
// first time a key is asked in a session, and its value is kept until the session ends (a
// reconnect starts afresh) or forgetSessionMemo() is called, as whoever changes those tables does.
QVariant sessionMemo(Connection& c, const QString& key, const std::function<QVariant()>& make);
void forgetSessionMemo(Connection& c);

} // namespace tulvar::db
