#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace tulvar::startup {

class AtualizacaoBD;

// Step 3 of the upgrade: every catalogued column whose type differs from the wanted one is
// changed, all in one batch together with the views that depend on them, so a change the data
// refuses leaves nothing half done. The fixed-revenue view is re-created whenever it is missing.
// Returns the number of columns changed.
int AlterarTipoColunas(AtualizacaoBD& atualizacao);

// The type changes of one catalogue table (a name such as "TMPVENDAS2_<station>", any case) made
// to the table that name gives for `estacao`, in one batch; a missing table changes nothing.
// Returns the number of columns changed.
int AjustaTiposTabela(db::Connection& conexao, const QString& tabelaCatalogo, const QString& estacao);

// The catalogue's columns as "TABLE.column", spelled as catalogued, in running order.
QStringList ColunasCatalogoTipos();

// The view of the fixed-revenue screens.
extern const char* const kVisaoReceitasFixas;

} // namespace tulvar::startup
