#pragma once

// Registers the payables screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasPagar();
// Part of it: the payables reports.
void RegistraRelatoriosPagar();
