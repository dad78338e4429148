#pragma once

namespace tulvar::startup {

class AtualizacaoBD;

// Step 7 of the upgrade: corrects fixed data that older versions stored wrongly or left empty.
// Each statement changes only rows still wrong, so a repeated run changes nothing.
void AtualizarDadosNasTabelas(AtualizacaoBD& atualizacao);

// Step 8 of the upgrade: gives five columns their default when they have none, in one batch
// (sent only when some column lacks its default). A column with any default is left alone, but
// for the layout version's, whose older default is replaced by '4.00'.
// Returns how many defaults the batch set.
int AdicionaValorDefault(AtualizacaoBD& atualizacao);

} // namespace tulvar::startup
