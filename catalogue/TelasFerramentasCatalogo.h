#pragma once

// Registers the catalogue's tool screens (bulk change, readjustment, labels, scale files, price
// lookup, price-change report, product settings) with the menu items that open them.
void RegistraTelasFerramentasCatalogo();
