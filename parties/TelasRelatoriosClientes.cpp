/*
 * Ties one menu item to the customer report window, built on demand with the main window's
 * connection.
 */
#include "parties/TelasRelatoriosClientes.h"

#include "parties/uFrmRelatorioClientes.h"
#include "shell/RegistroTelas.h"

void RegistraTelasRelatoriosClientes() {
    RegistraTela(QStringLiteral("RelatrioDeClientes1"), FrmRelatorioClientes,
                 [](TFrmMenu& m) { return new TFrmRelatorioClientes(nullptr, &m.Conexao()); });
}
