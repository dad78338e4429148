#pragma once

// The NFS-e manager over the main window: its station, the store's municipality, the program's
// folder (the service addresses), the station's certificates, the appearance, the editor shown as
// a child of the main window and the mail sent by the main window.

struct TAmbienteGerenciadorNFSe;
class TFrmGerenciarNFSE;
class TFrmMenu;

TAmbienteGerenciadorNFSe AmbienteGerenciadorNFSe(TFrmMenu& m);
TFrmGerenciarNFSE* CriaGerenciadorNFSe(TFrmMenu& m);
