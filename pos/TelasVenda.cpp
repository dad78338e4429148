#include "pos/TelasVenda.h"

#include "pos/uFrmInclusaoVendas.h"
#include "pos/uFrmParametrosPDV.h"
#include "shell/RegistroTelas.h"

void RegistraTelasVenda() {
    // The sale screen works on the main window's connection, station and settings; the item's
    // gate (an open cash session) runs before it is made.
    RegistraTela(QStringLiteral("InclusoDeVendas1"), FrmInclusaoVendas,
                 [](TFrmMenu& m) { return new TFrmInclusaoVendas(m); });
    RegistraTela(QStringLiteral("ParmetrosPDV1"), FrmParametrosPDV,
                 [](TFrmMenu& m) { return new TFrmParametrosPDV(m.Conexao()); });
}
