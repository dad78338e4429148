#pragma once

// Registers the payables screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasPagar();
