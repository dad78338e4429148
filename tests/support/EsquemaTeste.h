#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace tulvar::test {

// A column's type as the catalogue writes it ("numeric(10,4)", "character varying(100)"), or
// empty when the table has no such column.
QString tipoColuna(db::Connection& c, const QString& tabela, const QString& coluna);
// The table's column names, in alphabetical order.
QStringList colunasTabela(db::Connection& c, const QString& tabela);

} // namespace tulvar::test
