#include "receivables/TelasRecebimento.h"

#include "receivables/uFrmRecebimentoConta.h"
#include "shell/RegistroTelas.h"

void RegistraTelasRecebimento() {
    // The menu item and the toolbar button; the cash gate of the item runs first.
    RegistraTela(QStringLiteral("RecebimentoDeContas1"), FrmRecebimentoConta,
                 [](TFrmMenu& m) { return CriaRecebimentoConta(m); });
}
