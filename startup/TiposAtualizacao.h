#pragma once

namespace tulvar::startup {

class AtualizacaoBD;

// Step 3 of the upgrade: every catalogued column whose type differs from the wanted one is
// changed, all in one batch together with the views that depend on them, so a change the data
// refuses leaves nothing half done. The fixed-revenue view is re-created whenever it is missing.
// Returns the number of columns changed.
int AlterarTipoColunas(AtualizacaoBD& atualizacao);

// The view of the fixed-revenue screens.
extern const char* const kVisaoReceitasFixas;

} // namespace tulvar::startup
