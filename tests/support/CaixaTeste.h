#pragma once

#include "platform/db/Connection.h"

#include <QDate>

namespace tulvar::test {

// The database server's current date. The cash gate counts "yesterday" from it, while "today"
// is the program's date; tests that craft cash sessions around yesterday take both from here.
QDate dataServidor(db::Connection& c);

// A cash session (`caixa` row) of the station for that date and shift, open or closed; answers
// its number.
int insereCaixa(db::Connection& c, int estacao, const QDate& data, int turno, bool fechado);

} // namespace tulvar::test
