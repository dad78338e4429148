#pragma once

// Registers the fiscal wing's screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasFiscal();
