#include "nfe/TelasNFe.h"

#include "nfe/uFrmParametrosNFE.h"
#include "shell/RegistroTelas.h"

void RegistraTelasNFe() {
    RegistraTela(QStringLiteral("ParmetrosGeraisNFe1"), FrmParametrosNFE,
                 [](TFrmMenu& m) { return CriaParametrosNFE(m); });
}
