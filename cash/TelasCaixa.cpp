#include "cash/TelasCaixa.h"

#include "cash/EntradaCaixaVenda.h"
#include "cash/uFrmParametrosCaixa.h"
#include "shell/RegistroTelas.h"

void RegistraTelasCaixa() {
    // A credit sale's down payment goes into this station's open session.
    InstalaEntradaCaixaVenda();
    // The station's settings need the main window's connection and station number.
    RegistraTela(QStringLiteral("ParametrosCaixa1"), FrmParametrosCaixa,
                 [](TFrmMenu& m) { return CriaParametrosCaixa(m); });
}
