#pragma once

// Makes the sales maintenance screens reachable from the main window's menu.
void RegistraTelasManutencaoVendas();
