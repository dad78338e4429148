#include "sales/TelasManutencaoVendas.h"

#include "sales/uFrmLogExclusaoVendas.h"
#include "shell/RegistroTelas.h"

void RegistraTelasManutencaoVendas() {
    RegistraTela(QStringLiteral("LogsExcluesdeVendas1"), FrmLogExclusaoVendas,
                 [](TFrmMenu& m) { return new TFrmLogExclusaoVendas(m.Conexao()); });
}
