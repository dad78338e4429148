/*
 * Connects the sale screens to the print dispatch. Two stateless adapters implement the interfaces
 * of `pos`, one for the sale screen and one for sales maintenance, and forward to dispatch
 * functions with the caller's connection and, where needed, the settings and the shared print
 * service. The settings are gathered anew at each call, so a changed parameter takes effect at the
 * next print. `RegistraImpressaoVenda` has to run before `pos` can reach the adapters.
 */
#include "printing/TelasImpressao.h"

#include "pos/GanchoImpressaoVenda.h"
#include "pos/GanchoReimpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "printing/ReimpressaoVenda.h"
#include "shell/ComprovanteFarmaciaPopular.h"
#include "shell/uFrmMenu.h"

namespace tulvar::printing {

namespace {

// Created on first use, which avoids depending on the order of static initialisation. It returns
// the pointer itself by reference so that the installer can replace it. The pointer must never be
// left null, because `ServicosImpressao` dereferences it unchecked.
std::unique_ptr<TServicosImpressao>& Servicos() {
    static std::unique_ptr<TServicosImpressao> s = std::make_unique<TServicosImpressao>();
    return s;
}

class TImpressaoVendaDespacho : public pos::TImpressaoVenda {
public:
    bool ImprimirVenda(db::Connection& c, const pos::TVendaImpressao& venda) override {
        // The `printing::` prefix is needed: inside the class the plain name finds this method and
        // hides the free function.
        return printing::ImprimirVenda(TCopiaImpressao::TelaVenda, c, AmbienteAtual(), ServicosImpressao(),
                                       venda.numero, venda.np, venda.tela);
    }
    void ConcluirVenda(db::Connection& c, const pos::TVendaImpressao& venda) override {
        printing::ConcluirImpressaoVenda(c, AmbienteAtual(), ServicosImpressao(), venda.numero, venda.tela);
    }
    void ImprimirDanfe(db::Connection& c, const pos::TVendaImpressao& venda) override {
        ImprimirNFCeVenda(c, AmbienteAtual(), ServicosImpressao(), venda.numero);
    }
    bool ImprimirVendaOtica(db::Connection& c, const pos::TVendaImpressao& venda, int via) override {
        printing::ImprimirVendaOtica(TCopiaImpressao::TelaVenda, c, AmbienteAtual(), ServicosImpressao(),
                                     venda.numero, venda.tela, via);
        // Reached whenever the dispatch returns normally; a failed print leaves this method only
        // as an exception.
        return true;
    }
};

// A reprint starts from a stored sale's number alone, with no sale screen behind it, hence the
// null screen in `ImprimirVendaOtica` and the arguments left to their defaults in `ImprimirVenda`.
class TReimpressaoVendaDespacho : public pos::TReimpressaoVenda {
public:
    void ImprimirVenda(db::Connection& c, qint64 numero) override {
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, c, AmbienteAtual(), ServicosImpressao(),
                                numero);
    }
    void ImprimirVendaOtica(db::Connection& c, qint64 numero, int via) override {
        printing::ImprimirVendaOtica(TCopiaImpressao::ManutencaoVendas, c, AmbienteAtual(),
                                     ServicosImpressao(), numero, nullptr, via);
    }
    void ImprimirNFCe(db::Connection& c, qint64 numero) override {
        ImprimirNFCeVenda(c, AmbienteAtual(), ServicosImpressao(), numero);
    }
    void ImprimirExtratoSat(db::Connection& c, qint64 numero, bool lancado) override {
        ImprimirExtratoSatVenda(c, AmbienteAtual(), ServicosImpressao(), numero, lancado);
    }
    void ImprimirBoletos(db::Connection& c, qint64 numero) override {
        ImprimirBoletosVenda(c, ServicosImpressao(), numero);
    }
    void MostrarPreview(db::Connection& c, qint64 numero) override {
        // The preview is given no print service, so one set through `InstalaServicosImpressao` is
        // not passed to it.
        MostrarPreviewVenda(c, AmbienteAtual(), numero);
    }
};

} // namespace

TServicosImpressao& ServicosImpressao() {
    return *Servicos();
}

// Takes ownership; a null argument puts the standard service back. The previous service is
// destroyed here, so references obtained earlier from `ServicosImpressao()` or its `ExtratoSat()`
// must not be kept across this call.
void InstalaServicosImpressao(std::unique_ptr<TServicosImpressao> servicos) {
    Servicos() = servicos ? std::move(servicos) : std::make_unique<TServicosImpressao>();
}

TAmbienteImpressao AmbienteAtual() {
    TAmbienteImpressao a;
    a.bECF = bECF;
    a.arquivoComprovanteFP = ArquivoComprovanteFP();
    // The values above do not need the main window. Without it the remaining fields keep their
    // defaults, so printing code must cope with an empty company and issuer.
    if (!FrmMenu)
        return a;
    a.estacao = NumeroEstacao(FrmMenu->nParametrosEstacao);
    a.tipoNegocio = int(FrmMenu->ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(1));
    a.empresa = FrmMenu->ConfigSistema;
    const TParametros& nfe = FrmMenu->ParametrosNFE;
    a.sat_impressora_padrao = nfe.text(QStringLiteral("sat_impressora_padrao"));
    a.nfce_gerados = nfe.text(QStringLiteral("nfce_gerados"));
    a.nfce_impressora_padrao = nfe.text(QStringLiteral("nfce_impressora_padrao")).trimmed();
    a.nfce_mostrar_preview = nfe.text(QStringLiteral("nfce_mostrar_preview")).trimmed();
    a.sat_mostrar_preview = nfe.text(QStringLiteral("sat_mostrar_preview"));
    a.SAT_IMPRIMIR_RESUMO = nfe.flag(QStringLiteral("sat_imprimir_resumo")).value_or(false);
    // The fallback applies only when there is no value: a missing `casas_decimais` gives 2, while
    // a stored 0 stays 0.
    a.CASAS_DECIMAIS = int(nfe.integer(QStringLiteral("casas_decimais")).value_or(2));
    // The map is keyed by the column names themselves, so a layout needing another issuer field
    // finds it only once its column is added to this list.
    for (const char* coluna :
         {"emitente_nomefantasia", "emitente_razaosocial", "emitente_cnpj", "emitente_ie", "emitente_im",
          "emitente_logradouro", "emitente_numero", "emitente_bairro", "emitente_complemento",
          "emitente_cidade", "emitente_uf", "emitente_cep", "emitente_telefone"})
        a.emitente.insert(QString::fromLatin1(coluna), nfe.text(QString::fromLatin1(coluna)));
    a.logo = FrmMenu->Imagem;
    return a;
}

} // namespace tulvar::printing

// Hands ownership of both adapters to `pos`. Their classes are in an unnamed namespace, so they
// can be created only here.
void RegistraImpressaoVenda() {
    tulvar::pos::InstalaImpressaoVenda(std::make_unique<tulvar::printing::TImpressaoVendaDespacho>());
    tulvar::pos::InstalaReimpressaoVenda(std::make_unique<tulvar::printing::TReimpressaoVendaDespacho>());
}
