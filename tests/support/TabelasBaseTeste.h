#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

namespace tulvar::test {

// The base tables the upgrade's table step references, with just their keys (and produtos.un,
// whose default the last probe reads), for tests that bring an empty database up. Tables named in
// `omitir` are left out. The program's own base schema replaces this where it is available.
void CriaTabelasBaseMinimas(db::Connection& conexao, const QStringList& omitir = {});

} // namespace tulvar::test
