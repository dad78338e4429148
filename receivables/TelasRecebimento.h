#pragma once

// Registers the receivables screens with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasRecebimento();
