#pragma once

// Registers the screens of the CFOP group (the CFOP codes, the tax profiles, the operation
// natures, the CFOP conversion, the profile report) and the NF-e rules with their menu items.
void RegistraTelasCfop();
