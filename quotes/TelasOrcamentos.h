#pragma once

// Registers the quote screens with the menu items that open them (shell/RegistroTelas.h). An item
// whose screen is not registered here stays disabled.
void RegistraTelasOrcamentos();
// The consignment reports' five screens (called by the above).
void RegistraTelasRelatoriosCondicional();
