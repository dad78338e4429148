#pragma once

class TFrmParametrosNFE;

// The actions of the fiscal settings beyond editing one row: "&Empresas" (a further store of the
// station, started from the station's first row), "Importar Configurações" (the company data of
// another row), "Ativar SAT" and "Associar" on the station's device, and the lock of the tab
// "Parceiro". None of them saves the row: "&Confirmar" does. Called once all tabs are built.
void MontaLojasSATParceiro(TFrmParametrosNFE& tela);

// "&Confirmar" of the further store "&Empresas" started: every column of the row on the screen (the
// model's nulls too, so the company data start empty), its store number taken again, the duplicate
// check and the insert in one transaction under the stores' lock; then the screen's row is the saved
// store. False, with the message shown and the focus on the tax number, when this station has that
// company already: nothing saved, the row still new. A database error reaches the caller with
// nothing saved.
bool GravaNovaLojaDaTela(TFrmParametrosNFE& tela);
