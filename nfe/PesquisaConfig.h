#pragma once

#include <QStringList>

class TPesquisaDados;

namespace tulvar::nfe {

// The company columns "Importar Configurações" copies from the row chosen in the lookup, in the
// order they are written: the city name and state last, so that they end as in the chosen row.
const QStringList& ColunasEmpresaConfig();

// `PesquisaConfig`: every settings row of every station, searched by legal name, its station and
// company data shown.
void PreparaPesquisaConfig(TPesquisaDados& p);

} // namespace tulvar::nfe
