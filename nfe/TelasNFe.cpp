#include "nfe/TelasNFe.h"

#include "nfe/TelasCfop.h"
#include "shell/RegistroTelas.h"

void RegistraTelasNFe() {
    RegistraTelasCfop();
}
