#include "nfe/TelasNFe.h"

#include "shell/RegistroTelas.h"

void RegistraTelasNFe() {}
