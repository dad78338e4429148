#include "sales/TelasManutencaoVendas.h"

#include "platform/core/Failure.h"
#include "pos/DocumentosFiscaisTela.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/GanchoReimpressaoVenda.h"
#include "sales/DevolucaoItensTela.h"
#include "sales/OperacoesManutencaoVendas.h"
#include "sales/ReimpressaoManutencaoVendas.h"
#include "sales/VendaFiscalPosterior.h"
#include "sales/uFrmLogExclusaoVendas.h"
#include "sales/uFrmManutencaoVendas.h"
#include "sales/uFrmRelatorioPDVAuditoria.h"
#include "shell/DispositivosEstacao.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPushButton>

using namespace tulvar;

namespace {

TFrmManutencaoVendas* CriaManutencaoVendas(TFrmMenu& m) {
    return new TFrmManutencaoVendas(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
}

TFrmMenu& Menu() {
    if (!FrmMenu)
        throw Failure(QStringLiteral("A janela principal não está aberta."));
    return *FrmMenu;
}

int TipoNegocio(TFrmMenu& m) {
    return int(m.ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(1));
}

// "Gerar Venda Fiscal" by the station's fiscal mode, the CF-e over its SAT and the NFC-e over its
// set-up; the list read again on the issued sale, which is then printed.
void GerarVendaFiscalLista(TFrmManutencaoVendas& f) {
    TFrmMenu& m = Menu();
    sales::TServicosVendaFiscal s;
    s.bSAT = bSAT;
    s.bNFCe = bNFCe;
    if (auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais()))
        s.sat = d->sat();
    s.GerarVendaSAT = [&m, &f](db::Connection& c, const pos::TFonteVendaFiscal& fonte) {
        pos::TOpcoesCFe o;
        o.tipoNegocio = TipoNegocio(m);
        o.telaVenda = false;
        o.usarValeCompra = f.Usar_vale_compra;
        pos::GerarVendaSATEstacao(m, c, fonte, o);
    };
    std::optional<pos::TNFCeVenda> nfce;
    if (bNFCe && !bSAT) {
        nfce.emplace(pos::AmbienteNFCeEstacao(m, NumeroEstacao(m.nParametrosEstacao), TipoNegocio(m), &f));
        s.nfce = &*nfce;
    }
    s.recarregar = [&f] { f.RecarregaLista(); };
    s.imprimir = [&f] { f.Imprimir->click(); };
    sales::GerarVendaFiscal(f.Conexao(), f.VendaFocada(), s);
}

void ImprimirLista(TFrmManutencaoVendas& f) {
    TFrmMenu& m = Menu();
    sales::TServicosReimpressao s;
    s.tipoNegocio = TipoNegocio(m);
    db::Connection& c = f.Conexao();
    s.ImprimirVenda = [&c](qint64 numero) { pos::ReimpressaoVenda().ImprimirVenda(c, numero); };
    s.ImprimirNFCe = [&c](qint64 numero) { pos::ReimpressaoVenda().ImprimirNFCe(c, numero); };
    s.ImprimirExtratoSat = [&c](qint64 numero, bool lancado) {
        pos::ReimpressaoVenda().ImprimirExtratoSat(c, numero, lancado);
    };
    s.ImprimirBoletos = [&c](qint64 numero) { pos::ReimpressaoVenda().ImprimirBoletos(c, numero); };
    s.ImprimirVendaOtica = [&c](qint64 numero, int via) {
        pos::ReimpressaoVenda().ImprimirVendaOtica(c, numero, via);
    };
    sales::ImprimirVendaLista(c, f.VendaFocada(), s);
}

// "Mostrar Preview": the focused sale's page report on screen; nothing without a sale.
void MostrarPreviewLista(TFrmManutencaoVendas& f) {
    if (const std::optional<qint64> numero = f.VendaFocada())
        pos::ReimpressaoVenda().MostrarPreview(f.Conexao(), *numero);
}

} // namespace

void InstalaOperacoesManutencaoVendas() {
    TOperacoesManutencaoVendas& o = OperacoesManutencaoVendas();
    o.GerarVendaFiscal = GerarVendaFiscalLista;
    o.Imprimir = ImprimirLista;
    o.MostrarPreview = MostrarPreviewLista;
}

void RegistraTelasManutencaoVendas() {
    InstalaOperacoesManutencaoVendas();
    InstalaDevolucaoItens();
    RegistraTela(QStringLiteral("LogsExcluesdeVendas1"), FrmLogExclusaoVendas,
                 [](TFrmMenu& m) { return new TFrmLogExclusaoVendas(m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeAuditoriaPDV1"), FrmRelatorioPDVAuditoria,
                 [](TFrmMenu& m) { return new TFrmRelatorioPDVAuditoria(nullptr, &m.Conexao()); });
    // The registry closes the sale screen when this one opens.
    RegistraTela(QStringLiteral("ManutenoDeVendas1"), FrmManutencaoVendas, CriaManutencaoVendas);
    // The chosen sale is followed only by a list opened for it; an open list keeps what it shows.
    RegistraComando(QStringLiteral("PesquisaProtocolo1"), [](TFrmMenu& m, QAction& item) {
        const std::optional<qint64> numero = PesquisaVendaNumero(m.Conexao(), &m);
        if (!numero)
            return;
        const bool aberta = FrmManutencaoVendas != nullptr;
        TFrmManutencaoVendas* f =
            MostraTela<TFrmManutencaoVendas>(m, FrmManutencaoVendas, CriaManutencaoVendas, &item);
        if (f && !aberta)
            f->Rastrea_Venda(*numero);
    });
}
