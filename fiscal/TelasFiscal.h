#pragma once

// Registers the fiscal wing's screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasFiscal();

class TFrmMenu;
// "Manifestação do Destinatário" opened or brought forward, as the purchase entry's
// "Manifestação Dest." does.
void AbreManifestoDestinatario(TFrmMenu& menu);
