#pragma once

#include <QString>

namespace tulvar::db {
class Connection;
}

// The folder set-up every boleto output runs first: the station's bank folder, or "Bancos" under
// the program's folder when the one its settings name is missing (that path then stored as the
// station's `path_bancos`). Returns the logo folder within it.

namespace tulvar::boleto {

QString PreparaPastasBoleto(db::Connection& c, int estacao, const QString& pathBancos,
                            const QString& pastaPrograma);

} // namespace tulvar::boleto
