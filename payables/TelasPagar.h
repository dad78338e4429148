#pragma once

// Registers the payables screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasPagar();
// The payables reports alone (called by the above).
void RegistraRelatoriosPagar();
// The boleto screens of the menu "Boletos" (called by the above).
void RegistraTelasBoletos();
