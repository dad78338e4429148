#pragma once

// Registers the catalogue's registers with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasCatalogo();
