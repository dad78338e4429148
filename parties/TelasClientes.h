#pragma once

// Makes the customer windows reachable: the register from the main window's menu item and the
// agenda's button, the customer settings and the points programme from their menu items, the
// day's birthdays from the start-of-day timer.
void RegistraTelasClientes();
