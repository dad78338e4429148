/*
 * Ties eleven report and label windows to menu items of the main window. A registration has three
 * parts: the name of the menu item, the global variable for the window, and a lambda that builds
 * it. The lambda receives the main window as an argument, so the database connection is taken when
 * a window is built and not when it is registered.
 */
#include "parties/TelasEtiquetasComissoes.h"

#include "parties/uFrmEtiquetasAniversariantes.h"
#include "parties/uFrmEtiquetasClientes.h"
#include "parties/uFrmRelatorioComissoesDescriminado.h"
#include "parties/uFrmRelatorioComissoesNaoDescriminado.h"
#include "parties/uFrmRelatorioDizimo.h"
#include "parties/uFrmRelatorioEmissaoEtiquetaClientes.h"
#include "parties/uFrmRelatorioMediaVendedores.h"
#include "parties/uFrmRelatoriosListas.h"
#include "shell/RegistroTelas.h"

// Registering builds no window itself. The names are plain text that the compiler can't check
// against the menu, so a changed letter compiles just the same and has to be compared by hand.
void RegistraTelasEtiquetasComissoes() {
    // The window is made without a parent and is given the address of the main window's
    // connection, not a connection of its own, so that connection has to outlive it. The same
    // holds for the registrations below.
    RegistraTela(
        QStringLiteral("RelatrioDeComissesNoDescriminado1"), FrmRelatorioComissoesNaoDescriminado,
        [](TFrmMenu& m) { return new TFrmRelatorioComissoesNaoDescriminado(nullptr, &m.Conexao()); });
    // The shorter name opens the Descriminado report; the one with NoDescriminado, above, opens
    // the other.
    RegistraTela(QStringLiteral("RelatrioDeComisses1"), FrmRelatorioComissoesDescriminado,
                 [](TFrmMenu& m) { return new TFrmRelatorioComissoesDescriminado(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeTransportadoras1"), FrmRelatorioTransportadoras,
                 [](TFrmMenu& m) { return new TFrmRelatorioTransportadoras(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeFornecedores1"), FrmRelatorioFornecedores,
                 [](TFrmMenu& m) { return new TFrmRelatorioFornecedores(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeServios1"), FrmRelatorioServicos,
                 [](TFrmMenu& m) { return new TFrmRelatorioServicos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDizimo1"), FrmRelatorioDizimoPeriodo,
                 [](TFrmMenu& m) { return new TFrmRelatorioDizimoPeriodo(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioMdiadeVendedores1"), FrmRelatorioMediaVendedores,
                 [](TFrmMenu& m) { return new TFrmRelatorioMediaVendedores(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("EtiquetasParaAniversariantes1"), FrmEtiquetasAniversariantes,
                 [](TFrmMenu& m) { return new TFrmEtiquetasAniversariantes(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("EtiquetasParaDeFilhosAniversariantes1"), FrmEtiquetasFilhosAniversariantes,
                 [](TFrmMenu& m) { return new TFrmEtiquetasFilhosAniversariantes(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("EtiquetasParaClientes1"), FrmEtiquetasClientes,
                 [](TFrmMenu& m) { return new TFrmEtiquetasClientes(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("EtiquetasParaImpressoraJatodeTinta1"), FrmRelatorioEmissaoEtiquetaClientes,
                 [](TFrmMenu& m) { return new TFrmRelatorioEmissaoEtiquetaClientes(nullptr, &m.Conexao()); });
}
