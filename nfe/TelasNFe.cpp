#include "nfe/TelasNFe.h"

#include "nfe/TelasCfop.h"
#include "nfe/uFrmParametrosNFE.h"
#include "shell/RegistroTelas.h"

void RegistraTelasNFe() {
    RegistraTelasCfop();
    RegistraTela(QStringLiteral("ParmetrosGeraisNFe1"), FrmParametrosNFE,
                 [](TFrmMenu& m) { return CriaParametrosNFE(m); });
}
