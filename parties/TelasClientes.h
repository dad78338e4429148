#pragma once

// Makes the customer register reachable: the main window's menu item and the agenda's button.
void RegistraTelasClientes();
