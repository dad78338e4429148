/*
 * Ties a sale to the station's fiscal set-up. The NFC-e settings are gathered once into a
 * TAmbienteNFCe, while the SAT settings are fetched through a callback handed to the CF-e builder.
 * LigaDocumentosFiscais hangs both documents on the booking as closures, which read the screen
 * when they are called, not when they are set.
 */
#include "pos/DocumentosFiscaisTela.h"

#include "platform/fiscal/SeletorCertificado.h"
#include "pos/CFeVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/DispositivosEstacao.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLineEdit>

namespace tulvar::pos {

TAmbienteNFCe AmbienteNFCeEstacao(TFrmInclusaoVendas& f) {
    return AmbienteNFCeEstacao(f.Menu(), f.Tabelas().estacao().toInt(), f.TipoNegocio(), &f);
}

TAmbienteNFCe AmbienteNFCeEstacao(TFrmMenu& menu, int estacao, int tipoNegocio, QWidget* pai) {
    TAmbienteNFCe a;
    const TConfiguracaoNFCe cfg = LeConfiguracaoNFCe(menu.ParametrosNFE, menu.PastaExecutavel());
    a.rede.uf = cfg.uf;
    a.rede.modelo = 65;
    a.rede.tpAmb = cfg.tpAmb;
    a.rede.enderecos = fiscal::EnderecosWebService(menu.PastaExecutavel());
    a.rede.pastaTransmitidas = cfg.pastaTransmitidas;
    a.suplemento = {a.rede.enderecos.urlQrCode(cfg.uf, cfg.tpAmb),
                    a.rede.enderecos.urlChave(cfg.uf, cfg.tpAmb), cfg.csc};
    a.estacao = estacao;
    a.loja = menu.RetornaEmpresaSelecionada();
    a.tipoNegocio = tipoNegocio;
    // The pointer is kept in the closure, so `pai` must still exist whenever a certificate has to
    // be chosen.
    a.seletor = [pai](const QList<fiscal::CertificadoA1>& l) {
        return fiscal::SelecionarCertificado(pai, l);
    };
    a.aviso = [](const QString& t) { Aviso(t); };
    return a;
}

void GerarVendaSATEstacao(TFrmMenu& menu, db::Connection& c, const TFonteVendaFiscal& fonte, TOpcoesCFe o) {
    // Replaces whatever regime the caller put in `o`; a blank or non-numeric parameter gives 0.
    o.regime = menu.ParametrosNFE.text(QStringLiteral("geral_regimecrt")).trimmed().toInt();
    GerarVendaSAT(c, fonte, o, [&menu] {
        // Devices of another kind carry no SAT settings, so the cast doubles as the check that a
        // SAT is configured.
        auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais());
        if (!d)
            throw Failure(QStringLiteral("O SAT não está configurado nesta estação."));
        return d->ConfiguracaoSAT(menu);
    });
}

// The closures hold `f` and `nfce` by reference: the screen too must outlive `s`.
void LigaDocumentosFiscais(TFrmInclusaoVendas& f, TServicosLancamento& s, TNFCeVenda& nfce) {
    s.GerarVendaSAT = [&f](db::Connection& c, const TTabelasVenda& t) {
        TOpcoesCFe o;
        o.tipoNegocio = f.TipoNegocio();
        o.usarValeCompra = f.Usar_vale_compra;
        GerarVendaSATEstacao(f.Menu(), c, TFonteVendaFiscal::Trabalho(t, f.Cabecalho->vr_cpf_cnpj->text()),
                             o);
    };
    s.nfce = &nfce;
    s.GerarVendaNFCe = [&f, &nfce](db::Connection& c, const TTabelasVenda& t) {
        nfce.Prepara(c, TFonteVendaFiscal::Trabalho(t, f.Cabecalho->vr_cpf_cnpj->text()));
    };
    s.AssinarVendaNFCe = [&nfce](db::Connection& c, const TTabelasVenda&) { return nfce.NumeraEAssina(c); };
}

} // namespace tulvar::pos
