/*
 * Ties menu items to the catalogue's register screens. Each registration hands over an item name,
 * the screen's global pointer and a function that creates the screen, so no screen is built here.
 * The creating function gets the main menu and takes the connection from it when it runs.
 */
#include "catalogue/TelasCatalogo.h"

#include "catalogue/UFrmCadastroCores.h"
#include "catalogue/UFrmCadastroDepartamentos.h"
#include "catalogue/UFrmCadastroEnderecos.h"
#include "catalogue/UFrmCadastroMarca.h"
#include "catalogue/UFrmCadastroTamanhos.h"
#include "catalogue/uFrmCadastroGrupo.h"
#include "catalogue/uFrmCadastroGrupoCliente.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "catalogue/uFrmCadastroSubgrupo.h"
#include "catalogue/uFrmCadastroTabelaPreco.h"
#include "catalogue/uFrmCadastroUnidadesMedida.h"
#include "shell/RegistroTelas.h"

namespace {
// A register of the template, on the main window's connection.
template <class T> void Registra(const char* item, T*& global) {
    // `T` is deduced from the global pointer, so a call names no type. The screen needs a
    // constructor taking a parent and a connection.
    RegistraTela(QLatin1String(item), global, [](TFrmMenu& m) { return new T(nullptr, &m.Conexao()); });
}
} // namespace

void RegistraTelasCatalogo() {
    Registra("CadastroGrupo1", FrmCadastroGrupo);
    Registra("CadastroSubgrupo1", FrmCadastroSubGrupo);
    Registra("CadastrodeMarca1", FrmCadastroMarca);
    Registra("CadastrodeTamanhos1", FrmCadastroTamanhos);
    Registra("UnidadedeMedida1", FrmCadastroUnidadeMedida);
    Registra("CadastrodeTabelasdePreos1", FrmCadastroTabelaPreco);
    Registra("CadastrodeGruposClientes1", FrmCadastroGrupoClientes);
    Registra("CadastroCores1", FrmCadastroCores);
    Registra("Endereos1", FrmCadastroEnderecos);
    // The printer rows are this station's.
    RegistraTela(QStringLiteral("CadastrodeDepartamentos1"), FrmCadastroDepartamentos, [](TFrmMenu& m) {
        return new TFrmCadastroDepartamentos(nullptr, &m.Conexao(), m.nParametrosEstacao);
    });
    Registra("CadastroDeProdutos1", FrmCadastroProdutos);
}
