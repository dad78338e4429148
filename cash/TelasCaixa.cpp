#include "cash/TelasCaixa.h"

#include "cash/TelasRelatoriosCaixa.h"
#include "cash/uFrmParametrosCaixa.h"
#include "shell/RegistroTelas.h"

void RegistraTelasCaixa() {
    // The station's settings need the main window's connection and station number.
    RegistraTela(QStringLiteral("ParametrosCaixa1"), FrmParametrosCaixa,
                 [](TFrmMenu& m) { return CriaParametrosCaixa(m); });
    RegistraTelasRelatoriosCaixa();
}
