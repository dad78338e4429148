#include "startup/Programa.h"

#include "cash/TelasCaixa.h"
#include "catalogue/TelasCatalogo.h"
#include "catalogue/TelasFerramentasCatalogo.h"
#include "fiscal/CancelamentoUltimaVendaSat.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmConsultaNFeSefaz.h"
#include "nfe/TelasNFe.h"
#include "parties/TelasCadastrosParceiros.h"
#include "parties/TelasClientes.h"
#include "parties/TelasEtiquetasComissoes.h"
#include "parties/TelasRelatoriosClientes.h"
#include "payables/ImpressaoBoleto.h"
#include "payables/TelasPagar.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/ui/Modal.h"
#include "pos/TelasVenda.h"
#include "printing/GanchoBoletos.h"
#include "printing/ReimpressaoVenda.h"
#include "printing/TelasImpressao.h"
#include "quotes/TelasOrcamentos.h"
#include "receivables/TelasRecebimento.h"
#include "sales/TelasManutencaoVendas.h"
#include "seed/InserindoDadosNasTabelas.h"
#include "shell/DispositivosEstacao.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/TelasShell.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "startup/uFrmSplash.h"
#include "stock/ServicosEntrada.h"
#include "stock/TelasEstoque.h"

#include <QApplication>

namespace {
// The purchase entry's way to the fiscal wing's screens of the documents addressed to the
// company: the NF-e rebuilt from the national portal, and the recipient manifestation.
class TTelasDestinatarioPrograma : public TTelasDestinatario {
public:
    QString ImportarNFeSefaz(QWidget* pai, const QString& sufixo) override {
        tulvar::ui::Modal<TFrmImportarNFeSefaz> d(pai, QApplication::applicationDirPath());
        d->setWindowTitle(d->windowTitle() + sufixo);
        d.exec();
        return d ? d->ArquivoGerado : QString();
    }
    void ManifestoDestinatario(QWidget*) override {
        if (FrmMenu)
            AbreManifestoDestinatario(*FrmMenu);
    }
};
} // namespace

void InstalaCosturasPrograma() {
    InstalaTelasDestinatario(std::make_shared<TTelasDestinatarioPrograma>());
    // The last SAT sale's cancellation reverses the sale that carries its CF-e; a lone CF-e's
    // cancellation prints on the station's extract printer.
    InstalaCosturasUltimaVendaSat(
        {&EstornarVendaPeloMenu, [](const QByteArray& cfe, const QByteArray& cancelamento) {
             tulvar::printing::ImprimirExtratoCancelamentoSat(
                 tulvar::printing::AmbienteAtual(), tulvar::printing::ServicosImpressao(), cfe, cancelamento);
         }});
    // The sale printing's boletos are printed by the payables wing.
    tulvar::printing::InstalaImpressaoBoletos(
        {&tulvar::payables::ImprimirBoletosComponente, &tulvar::payables::ImprimirBoletosReceberMenu});
}

int ExecutaPrograma(const QStringList& argumentos,
                    const std::function<void(tulvar::startup::OpcoesPartida&)>& ajusta) {
    // Each subsystem makes its screens reachable from the menu before the main window is built.
    RegistraTelasShell();
    RegistraTelasAgendaEmail();
    RegistraTelasCatalogo();
    RegistraTelasFerramentasCatalogo();
    RegistraTelasClientes();
    RegistraTelasCadastrosParceiros();
    RegistraTelasVenda();
    RegistraImpressaoVenda();
    RegistraTelasManutencaoVendas();
    RegistraTelasCaixa();
    RegistraTelasRecebimento();
    RegistraTelasRelatoriosClientes();
    RegistraTelasEtiquetasComissoes();
    RegistraTelasNFe();
    RegistraTelasEstoque();
    RegistraTelasOrcamentos();
    RegistraTelasPagar();
    RegistraTelasFiscal();
    InstalaCosturasPrograma();

    // The station's own printers (its receipt printer, files, folders) from the printer file; the
    // system's queues join them when a list of printers is first shown.
    try {
        tulvar::print::PrinterRegistry::instance().load();
    } catch (const tulvar::Failure& f) {
        Alerta(f.message());
    }

    using namespace tulvar::startup;
    DefineJanelaPrincipal(&ExecutaJanelaPrincipal);
    // The station's SAT and NFC-e set-up; its files beside the executable.
    // The production SAT signs with the software house of the installation's Fiscal.ini.
    TIdentidadeSat identidade;
    try {
        identidade.cnpjSoftwareHouse =
            LeInstalacaoFiscal(QApplication::applicationDirPath()).CnpjSoftwareHouse;
    } catch (const tulvar::Failure& f) {
        Erro(f.message());
    }
    InstalaDispositivosFiscais(
        std::make_unique<TDispositivosEstacao>(QApplication::applicationDirPath(), identidade));
    InstalaSemeadura(&InserindoDadosNasTabelas);
    OpcoesPartida opcoes = OpcoesPartida::padrao(argumentos, QApplication::applicationDirPath());
    if (ajusta)
        ajusta(opcoes);
    return ExecutaPartida(opcoes);
}
