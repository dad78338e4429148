#pragma once

// Registers the quote screens with the menu items that open them (shell/RegistroTelas.h). An item
// whose screen is not registered here stays disabled.
void RegistraTelasOrcamentos();
// The consignment reports' five screens (called by the above).
void RegistraTelasRelatoriosCondicional();

class TFrmManutencaoOrcamentos;
class TFrmMenu;

// The quote maintenance joined to the main window: its manager's authorisation, the catalogue's
// product search and the mail window that sends a quote's PDF.
void LigaManutencaoOrcamentos(TFrmManutencaoOrcamentos& w, TFrmMenu& m);
