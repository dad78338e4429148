#pragma once

// The output actions installed into the NF-e manager: the DANFE, PDF, XML, e-mail, duplication and
// trade bills, each reading the main window's current settings when it runs.

#include "nfe/EmailNFe.h"
#include "nfe/SaidasNFe.h"

class TFrmMenu;

namespace tulvar::nfe {

// The outputs' settings from the main window: the fiscal row's folders and logo, the DANFE printer.
ConfigSaidasNFe ConfigSaidasDoMenu(TFrmMenu& m);
// The store's mail account and texts from the main window's fiscal row and the installation.
ConfigEmailNFe ConfigEmailDoMenu(TFrmMenu& m);

// Fills the manager's output members of `AcoesGerenciadorNFe()`.
void InstalaSaidasNFe();

} // namespace tulvar::nfe
