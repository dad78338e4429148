#pragma once

// Registers the point-of-sale screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasVenda();
