#pragma once

class TFrmParametrosNFE;

// The store, SAT set-up and partner controls of the fiscal settings screen ("&Empresas",
// "Importar Configurações", "Ativar SAT", "Associar", the partner tab's lock), added once every
// tab is built.
void MontaLojasSATParceiro(TFrmParametrosNFE& tela);
