#pragma once

#include "platform/db/Connection.h"

#include <QStringList>

// The station's cash and settlement settings (`parametros_caixa`, one row per station).

// The items of "Impressora De Recibos"; the row keeps the chosen text, readers its first two
// characters.
const QStringList& ImpressorasReciboCaixa();
// The items of "Extrato", stored as shown.
const QStringList& ExtratosCaixa();

// The 19 columns that "Importar Configurações" takes from station 1.
const QStringList& ColunasImportacaoCaixa();

// Gives the station's row station 1's values in those columns, in one statement inside one
// transaction: an update of the row, or the insert of a row with the station and those values when
// it has none. The other columns keep their values. Station 1 itself, or a station 1 without a
// row, changes nothing (false). A database error leaves the row as it was.
bool ImportaConfiguracoesCaixa(tulvar::db::Connection& conexao, int estacao);
