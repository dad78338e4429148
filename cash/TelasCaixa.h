#pragma once

// Registers the cash register's screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasCaixa();
