#pragma once

// Makes the customer report screen reachable from the main window's menu.
void RegistraTelasRelatoriosClientes();
