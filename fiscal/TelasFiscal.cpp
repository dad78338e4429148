/*
 * Connects the fiscal menu items to the screens and commands they start. A screen is registered
 * with the item's name, a window variable and a factory; a command with the name and a function to
 * run. RegistraTelasFiscal is the entry point and calls the two local helpers for the reports and
 * the XML mailing. It also fills hooks that other parts call: two of the timers' services and the
 * print action of the NF-e editor.
 */
#include "fiscal/TelasFiscal.h"

#include "fiscal/AberturaCte.h"
#include "fiscal/AberturaNFSe.h"
#include "fiscal/ComandosECF.h"
#include "fiscal/ComandosSAT.h"
#include "fiscal/GavetaEstacao.h"
#include "fiscal/VencimentoCertificado.h"
#include "fiscal/uFrmAjustaECF.h"
#include "fiscal/uFrmAlteraNumCte.h"
#include "fiscal/uFrmArquivoNotaFiscalPaulista.h"
#include "fiscal/uFrmCadastroAliquotas.h"
#include "fiscal/uFrmConsultarCFeSat.h"
#include "fiscal/uFrmEnviaXmls.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "fiscal/uFrmGerenciarNFSE.h"
#include "fiscal/uFrmImpressaoNotasFiscais.h"
#include "fiscal/uFrmManifestacaoDestinatario.h"
#include "fiscal/uFrmRelatorioAliquotas.h"
#include "fiscal/uFrmRelatorioNFECancelada.h"
#include "fiscal/uFrmRelatorioNfe.h"
#include "fiscal/uFrmRelatorioVendaNFE.h"
#include "fiscal/uFrmRelatorioVendasSat.h"
#include "fiscal/uFrmSped.h"
#include "nfe/ImpressaoPapelNFe.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"

#include <QPointer>

namespace {

// Both the menu item and AbreManifestoDestinatario use this factory, so the window gets the same
// connection and context whichever way it is opened.
TFrmManifestoDestinatario* CriaManifestoDestinatario(TFrmMenu& m) {
    return new TFrmManifestoDestinatario(nullptr, &m.Conexao(), ContextoManifesto(m));
}

// The reports of the fiscal documents.
void RegistraTelasRelatoriosFiscais() {
    // The report windows work on the main menu's own connection, passed by address, not on one
    // opened for them. The item names are plain strings that the compiler can't check, so renaming
    // a menu item means changing its string here too.
    RegistraTela(QStringLiteral("RelatriodeVendascomNFe1"), FrmRelatorioVendaNFE,
                 [](TFrmMenu& m) { return new TFrmRelatorioVendaNFE(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeNFECanceladas1"), FrmRelatorioNFECancelada,
                 [](TFrmMenu& m) { return new TFrmRelatorioNFECancelada(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioNFeCliente1"), FrmRelatorioNFe,
                 [](TFrmMenu& m) { return new TFrmRelatorioNFe(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeVendasSAT"), FrmRelatorioVendasSAT,
                 [](TFrmMenu& m) { return new TFrmRelatorioVendasSAT(nullptr, &m.Conexao()); });
}

// The fiscal XML mailing, one window per kind of document, and its monthly unattended run.
void RegistraTelasEnvioXml() {
    // Turns a document kind into a factory: cria(TTipoEnvioXml::SAT) gives a function that builds
    // a TFrmEnviaXmls for SAT from the menu it receives. The kind is captured by value because the
    // factory is used after this function has returned.
    const auto cria = [](TTipoEnvioXml tipo) {
        return [tipo](TFrmMenu& m) { return new TFrmEnviaXmls(tipo, m); };
    };
    // The four items share one window class but each has its own window variable, so the mailing
    // of one kind of document is kept apart from the others.
    RegistraTela(QStringLiteral("CompactareEnviarporEmail1"), FrmEnvioXmlNfeEmail, cria(TTipoEnvioXml::NFe));
    RegistraTela(QStringLiteral("CompactarXMLseEnviarporemail1"), FrmEnviaXmlsSat, cria(TTipoEnvioXml::SAT));
    RegistraTela(QStringLiteral("CompactareEnviarXmlsporEmail1"), FrmEnviaXmlsNFCe,
                 cria(TTipoEnvioXml::NFCe));
    RegistraTela(QStringLiteral("CompactareEnviarCTesporEmail1"), FrmEnviaXmlsCTe, cria(TTipoEnvioXml::CTe));
    // The timers reach the monthly run through this slot; assigning it again would replace the
    // function.
    ServicosTimers().EnviaXmlMensal = &EnviaXmlMensal;
}

} // namespace

void AbreManifestoDestinatario(TFrmMenu& menu) {
    // Passes the same window variable as the menu registration, so both ways of opening refer to
    // one window.
    MostraTela(menu, FrmManifestoDestinatario, &CriaManifestoDestinatario);
}

// No menu is available here, so whatever depends on it (connection, folder, settings) waits inside
// a function that receives the menu when the item is used.
void RegistraTelasFiscal() {
    RegistraTela(QStringLiteral("ManifestaodoDestinatrio1"), FrmManifestoDestinatario,
                 &CriaManifestoDestinatario);
    RegistraTela(QStringLiteral("CadastroDeAliquotas1"), FrmCadastroAliquotas,
                 [](TFrmMenu& m) { return new TFrmCadastroAliquotas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeAliquotas1"), FrmRelatorioAliquotas,
                 [](TFrmMenu& m) { return new TFrmRelatorioAliquotas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("AlterarIniciodaNumerao1"), FrmAlteraNumCte,
                 [](TFrmMenu& m) { return new TFrmAlteraNumCte(m.Conexao()); });
    // CriaGerenciadorNFSe already has the shape of a factory and is passed as it is, like
    // CriaGerenciadorCte below.
    RegistraTela(QStringLiteral("NotaFiscaldeServiosEletronica1"), FrmGerenciarNFSE, CriaGerenciadorNFSe);
    // This screen gets the program's folder and no connection.
    RegistraTela(QStringLiteral("ConsultarCFeSAT1"), FrmConsutarCfeSAT,
                 [](TFrmMenu& m) { return new TFrmConsutarCfeSAT(nullptr, m.PastaExecutavel()); });
    RegistraTela(QStringLiteral("GerenciarCTe1"), FrmGerenciarCte, CriaGerenciadorCte);
    InstalaStatusServicoCte();
    RegistraTelasRelatoriosFiscais();
    RegistraTelasEnvioXml();
    RegistraTela(QStringLiteral("ArquivodaNotaFiscalPaulista1"), FrmArquivoNotaFiscalPaulista,
                 [](TFrmMenu& m) {
                     // The window receives a function instead of the CNPJ text, so the setting is
                     // read when it is asked for and a later change is seen. The guarded pointer
                     // covers a menu destroyed before the window: the function then returns an
                     // empty text.
                     QPointer<TFrmMenu> menu(&m);
                     return new TFrmArquivoNotaFiscalPaulista(nullptr, &m.Conexao(), [menu] {
                         return menu ? menu->ParametrosNFE.text(QStringLiteral("emitente_cnpj")) : QString();
                     });
                 });
    RegistraTela(QStringLiteral("SpedFiscalICMS1"), FrmSpedICMS,
                 [](TFrmMenu& m) { return new TFrmSpedICMS(&m.Conexao()); });
    RegistraTela(QStringLiteral("SpedContribuiesPISCOFINS1"), FrmSpedContribuicoes,
                 [](TFrmMenu& m) { return new TFrmSpedContribuicoes(&m.Conexao()); });

    // The fiscal printer's menu.
    RegistraTela(QStringLiteral("ReduoZPendente1"), FrmAjustaECF,
                 [](TFrmMenu& m) { return new TFrmAjustaECF(m.PastaExecutavel(), &m.Conexao()); });
    // Commands have no window variable. The functions registered here ignore the QAction, and take
    // the menu only where the action behind them needs it.
    RegistraComando(QStringLiteral("LeituraX1"), [](TFrmMenu&, QAction&) { LeituraX1Click(); });
    RegistraComando(QStringLiteral("ReduoZ1"), [](TFrmMenu&, QAction&) { ReduoZ1Click(); });
    RegistraComando(QStringLiteral("MnuAbrirGaveta"), [](TFrmMenu& m, QAction&) { MnuAbrirGavetaClick(m); });
    RegistraComando(QStringLiteral("HorrioDeVero1"), [](TFrmMenu&, QAction&) { HorrioDeVero1Click(); });
    RegistraComando(QStringLiteral("LeituraMemriaFiscal1"),
                    [](TFrmMenu& m, QAction&) { LeituraMemriaFiscal1Click(&m); });
    RegistraComando(QStringLiteral("RelatrioTipo60Mestre1"),
                    [](TFrmMenu& m, QAction&) { RelatrioTipo60Mestre1Click(&m); });
    RegistraComando(QStringLiteral("CancelarltimoCupom1"),
                    [](TFrmMenu&, QAction&) { CancelarltimoCupom1Click(); });

    // The SAT's.
    RegistraComando(QStringLiteral("ConsultarStatusOperacional1"),
                    [](TFrmMenu& m, QAction&) { ConsultarStatusOperacional1Click(m); });

    // The NF-e editor's print button.
    DefineImpressaoPapelNFe(AbreImpressaoNotasFiscais);

    // The start of the day's last step.
    ServicosTimers().VerificaVencimentoCertificado = [](TFrmMenu& m) { VerificaVencimentoCertificado(m); };
}
