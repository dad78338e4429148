#pragma once

#include <QtGlobal>

class TFrmMenu;

// Makes the sales maintenance screens reachable from the main window's menu, with the operations
// of other subsystems that the sales list hosts.
void RegistraTelasManutencaoVendas();
// Installs into the sales list the operations that have landed (fiscal document, reprint).
void InstalaOperacoesManutencaoVendas();
// The reversal of stored sale `numero` from the main window (the list's own, with the station's
// SAT or NFC-e); an open list is read again after it. True when the sale was reversed.
bool EstornarVendaPeloMenu(TFrmMenu& menu, qint64 numero);
