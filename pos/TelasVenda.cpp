#include "pos/TelasVenda.h"

#include "pos/uFrmInclusaoVendas.h"
#include "shell/RegistroTelas.h"

void RegistraTelasVenda() {
    // The sale screen works on the main window's connection, station and settings; the item's
    // gate (an open cash session) runs before it is made.
    RegistraTela(QStringLiteral("InclusoDeVendas1"), FrmInclusaoVendas,
                 [](TFrmMenu& m) { return new TFrmInclusaoVendas(m); });
}
