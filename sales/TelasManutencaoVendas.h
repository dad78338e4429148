#pragma once

// Makes the sales maintenance screens reachable from the main window's menu, with the operations
// of other subsystems that the sales list hosts.
void RegistraTelasManutencaoVendas();
// Installs into the sales list the operations that have landed (fiscal document, reprint).
void InstalaOperacoesManutencaoVendas();
