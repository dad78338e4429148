#pragma once

// Registers the registers of salespeople, suppliers, carriers, services, assets, agreements and
// partners with the menu items that open them (shell/RegistroTelas.h).
void RegistraTelasCadastrosParceiros();
