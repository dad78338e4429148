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
    TAmbienteNFCe a;
    TFrmMenu& menu = f.Menu();
    const TConfiguracaoNFCe cfg = LeConfiguracaoNFCe(menu.ParametrosNFE, menu.PastaExecutavel());
    a.rede.uf = cfg.uf;
    a.rede.modelo = 65;
    a.rede.tpAmb = cfg.tpAmb;
    a.rede.enderecos = fiscal::EnderecosWebService(menu.PastaExecutavel());
    a.rede.pastaTransmitidas = cfg.pastaTransmitidas;
    a.suplemento = {a.rede.enderecos.urlQrCode(cfg.uf, cfg.tpAmb),
                    a.rede.enderecos.urlChave(cfg.uf, cfg.tpAmb), cfg.csc};
    a.estacao = f.Tabelas().estacao().toInt();
    a.loja = menu.RetornaEmpresaSelecionada();
    a.tipoNegocio = f.TipoNegocio();
    a.seletor = [&f](const QList<fiscal::CertificadoA1>& l) { return fiscal::SelecionarCertificado(&f, l); };
    a.aviso = [](const QString& t) { Aviso(t); };
    return a;
}

void LigaDocumentosFiscais(TFrmInclusaoVendas& f, TServicosLancamento& s, TNFCeVenda& nfce) {
    s.GerarVendaSAT = [&f](db::Connection& c, const TTabelasVenda& t) {
        TOpcoesCFe o;
        o.regime = f.Menu().ParametrosNFE.text(QStringLiteral("geral_regimecrt")).trimmed().toInt();
        o.tipoNegocio = f.TipoNegocio();
        o.usarValeCompra = f.Usar_vale_compra;
        GerarVendaSAT(c, TFonteVendaFiscal::Trabalho(t, f.Cabecalho->vr_cpf_cnpj->text()), o, [&f] {
            auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais());
            if (!d)
                throw Failure(QStringLiteral("O SAT não está configurado nesta estação."));
            return d->ConfiguracaoSAT(f.Menu());
        });
    };
    s.nfce = &nfce;
    s.GerarVendaNFCe = [&f, &nfce](db::Connection& c, const TTabelasVenda& t) {
        nfce.Prepara(c, TFonteVendaFiscal::Trabalho(t, f.Cabecalho->vr_cpf_cnpj->text()));
    };
    s.AssinarVendaNFCe = [&nfce](db::Connection& c, const TTabelasVenda&) { return nfce.NumeraEAssina(c); };
}

} // namespace tulvar::pos
