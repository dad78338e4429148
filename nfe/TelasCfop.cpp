/*
 * Joins six menu items to their screens, giving the registry for each one the item's name, the
 * screen's global pointer and a factory that builds it.
 */
#include "nfe/TelasCfop.h"

#include "nfe/UFrmConfiguracaoCFOP.h"
#include "nfe/uFrmCadastroCfop.h"
#include "nfe/uFrmCadastroNaturezaOperacao.h"
#include "nfe/uFrmConverteCFOP.h"
#include "nfe/uFrmRegrasNfe.h"
#include "nfe/uFrmRelatorioConfiguracaocfop.h"
#include "shell/RegistroTelas.h"

namespace {
// A screen of the group, on the main window's connection.
template <class T> void Registra(const char* item, T*& global) {
    // T is deduced from the global pointer, so the pointer passed also decides which class is
    // built.
    RegistraTela(QLatin1String(item), global, [](TFrmMenu& m) { return new T(nullptr, &m.Conexao()); });
}
} // namespace

void RegistraTelasCfop() {
    Registra("CadastroCFOP2", FrmCadastroCfop);
    Registra("ConfiguraoCFOP1", FrmConfiguracaoCFOP);
    Registra("ConverterCFOPEntrada1", FrmConverteCFOP);
    Registra("RelatrioConfiguraoCFOP1", FrmRelatorioConfiguracaocfop);
    Registra("CadastroNaturezaOperao1", FrmCadastroNaturezaOperacao);
    Registra("CriarRegrasdePerfildaNFe1", FrmRegrasNFe);
}
