#pragma once

class TFrmParametrosNFE;

// The actions of the fiscal settings beyond editing one row: "&Empresas" (a further store of the
// station, started from the station's first row), "Importar Configurações" (the company data of
// another row), "Ativar SAT" and "Associar" on the station's device, and the lock of the tab
// "Parceiro". None of them saves the row: "&Confirmar" does. Called once all tabs are built.
void MontaLojasSATParceiro(TFrmParametrosNFE& tela);
