#include "parties/TelasClientes.h"

#include "parties/uFrmCadastroClientes.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmAgenda.h"

void RegistraTelasClientes() {
    RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmCadastroClientes,
                 [](TFrmMenu& m) { return new TFrmCadastroClientes(nullptr, &m.Conexao()); });
    // The agenda's new-customer button opens the same register (one instance).
    TFrmAgenda::AbreCadastroClientes() = [](QWidget* pai) {
        if (FrmMenu)
            MostraTela(*FrmMenu, FrmCadastroClientes,
                       [](TFrmMenu& m) { return new TFrmCadastroClientes(nullptr, &m.Conexao()); });
        else
            MostraFrmCadastroClientes(pai);
    };
}
