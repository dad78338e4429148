#pragma once

class TFrmGerenciarNFE;
class TFrmMenu;

// The NF-e manager over the main window: its station, store filter, the store's authority and
// certificate, and the editor it opens.
TFrmGerenciarNFE* CriaGerenciadorNFe(TFrmMenu& m);
