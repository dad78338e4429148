#include "parties/TelasCadastrosParceiros.h"

#include "parties/uFrmCadastroBens.h"
#include "parties/uFrmCadastroConvenios.h"
#include "parties/uFrmCadastroFornecedores.h"
#include "parties/uFrmCadastroParceiros.h"
#include "parties/uFrmCadastroServico.h"
#include "parties/uFrmCadastroTransportadora.h"
#include "parties/uFrmCadastroVendedores.h"
#include "shell/RegistroTelas.h"

namespace {
// A register of the template, on the main window's connection.
template <class T> void Registra(const char* item, T*& global) {
    RegistraTela(QLatin1String(item), global, [](TFrmMenu& m) { return new T(nullptr, &m.Conexao()); });
}
} // namespace

void RegistraTelasCadastrosParceiros() {
    // The salesperson's logins are the main window's user/permission component's.
    RegistraTela(QStringLiteral("CadastroDeVendedores1"), FrmCadastroVendedores, [](TFrmMenu& m) {
        return new TFrmCadastroVendedores(nullptr, &m.Conexao(), &m.UserControl());
    });
    Registra("CadastroDeFornecedores1", FrmCadastroFornecedores);
    Registra("CadastrodeTransportadoras1", FrmCadastroTransportadora);
    Registra("Cadastro1", FrmCadastroServico);
    Registra("CadastrodeBens1", FrmCadastroBens);
    // The tree marks these two items as writing nothing to the user log.
    Registra("CadastrodeConvenios1", FrmCadastroConvenios);
    Registra("Cadastro3", FrmCadastroParceiros);
}
