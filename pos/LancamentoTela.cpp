/*
 * Carries one sale from the screen to the booking and back. `LancarVendaTela` copies the screen
 * into a `TVendaTela`, gathers the station's services, links the fiscal documents when a fiscal
 * mode is on, and runs `LancarVenda` on that copy. The booking changes the copy, not the widgets;
 * `AplicaLancamento` then writes a few of its fields back, whether the booking returned or threw.
 */
#include "pos/LancamentoTela.h"

#include "catalogue/ProdutoCadastro.h"
#include "pos/DocumentosFiscaisTela.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/PassoPagamentoVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/DispositivosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace tulvar::pos {

TVendaTela EstadoLancamento(TFrmInclusaoVendas& f, TOrigemMesa origem, bool consumoApartamentoAberto) {
    TVendaTela v;
    v.np = f.Cabecalho->Documento();
    v.OS_ATIVA = f.OS_ATIVA != 0;
    v.NUMERO_OS = f.NUMERO_OS;
    v.Usar_vale_compra = f.Usar_vale_compra;
    v.Credito_compra = f.Credito_compra;
    v.reabriu = f.Menu().Reabriu;
    v.numeroorcamento = f.numeroorcamento;
    // An origin counts only with a table number: `NumeroMesa` 0 with `origem` Mesa still gives
    // Desconhecida, so the booking releases nothing.
    v.origemMesa = f.NumeroMesa >= 1 ? origem : TOrigemMesa::Desconhecida;
    v.tipoNegocio = f.TipoNegocio();
    const TModoFiscal modo = f.ModoFiscal();
    v.bSAT = modo.sat;
    v.bNFCe = modo.nfce;
    // Spaces around the value are ignored but case is not: " S " turns the option on, "s" leaves
    // it off.
    v.MOSTRA_DESCONTO_PRODUTO =
        f.ParametrosVenda.text(QStringLiteral("MOSTRA_DESCONTO_PRODUTO")).trimmed() == u"S";
    v.avisar_venda_lancada = f.ParametrosVenda.text(QStringLiteral("avisar_venda_lancada")).trimmed() == u"S";
    v.mapaMesasAberto = TelaAbertaItem(QStringLiteral("Mesas1")) != nullptr;
    v.consumoApartamentoAberto = consumoApartamentoAberto;
    v.usuario = CarimboUsuario(f.Menu().Painel(1)->text());
    // The printing reads the screen's own values, not the booked header's, for these.
    TPainelCabecalhoVenda& cab = *f.Cabecalho;
    v.impressao.tipo = cab.TipoVenda();
    v.impressao.codigo_cliente = cab.codigo_cliente->text();
    v.impressao.nome_cliente = cab.nome_cliente->text();
    v.impressao.vr_cpf_cnpj = cab.vr_cpf_cnpj->text();
    v.impressao.codigo_mecanico = cab.codigo_mecanico->text();
    v.impressao.Nome_Mecanico = cab.Nome_Mecanico->text();
    // `Pagamento` may be null; the flag is then false.
    v.impressao.algum_Produto_FP = f.Pagamento && f.Pagamento->algum_Produto_FP;
    v.impressao.Total_receber_cartao_desconto_maquina = f.Total_receber_cartao_desconto_maquina;
    const TParametros& nfe = f.Menu().ParametrosNFE;
    v.empresaBoleto.bairro = nfe.text(QStringLiteral("EMITENTE_BAIRRO"));
    v.empresaBoleto.complemento = nfe.text(QStringLiteral("EMITENTE_COMPLEMENTO"));
    v.empresaBoleto.logradouro = nfe.text(QStringLiteral("EMITENTE_LOGRADOURO"));
    v.empresaBoleto.telefone = nfe.text(QStringLiteral("EMITENTE_TELEFONE"));
    v.empresaBoleto.cep = nfe.text(QStringLiteral("EMITENTE_CEP"));
    v.empresaBoleto.pathBancos = f.Menu().ParametrosBoleto.text(QStringLiteral("path_bancos"));
    v.empresaBoleto.pastaPrograma = f.Menu().PastaExecutavel();
    return v;
}

TServicosLancamento ServicosLancamento(TFrmInclusaoVendas& f) {
    TServicosLancamento s;
    // Any other kind of device set leaves `sat` null, and unless `ajusta` supplies one, the
    // booking refuses an "S" sale before its transaction.
    if (auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais()))
        s.sat = d->sat();
    s.pastaDados = f.Menu().PastaExecutavel();
    return s;
}

// Also runs after a refused or failed booking, so it relies on `v` having started as a copy of the
// screen: fields the booking left alone return with the values they had. The two flags start false
// in `v` and act only if set on the way.
void AplicaLancamento(TFrmInclusaoVendas& f, const TVendaTela& v) {
    f.OS_ATIVA = v.OS_ATIVA ? 1 : 0;
    f.NUMERO_OS = v.NUMERO_OS;
    f.Usar_vale_compra = v.Usar_vale_compra;
    if (v.impressao.limparCpfCnpj)
        f.Cabecalho->vr_cpf_cnpj->clear();
    if (v.mostrarPrimeiraPagina)
        f.pgProdutoseServicos->setCurrentIndex(0);
}

TResultadoLancamento LancarVendaTela(TFrmInclusaoVendas& f, const TEntradaLancamento& entrada,
                                     TOrigemMesa origem) {
    return LancarVendaTela(f, entrada, origem, {});
}

TResultadoLancamento LancarVendaTela(TFrmInclusaoVendas& f, const TEntradaLancamento& entrada,
                                     TOrigemMesa origem,
                                     const std::function<void(TServicosLancamento&)>& ajusta) {
    TVendaTela v = EstadoLancamento(f, origem);
    v.entrada = entrada;
    // The destructor does the writing back, so an exception from the steps below cannot skip it.
    // `aplica` is declared after `v` and is therefore destroyed before it, while the state is
    // still readable.
    struct Aplica {
        TFrmInclusaoVendas& f;
        TVendaTela& v;
        ~Aplica() { AplicaLancamento(f, v); }
    } aplica{f, v};
    TServicosLancamento s = ServicosLancamento(f);
    // Declared at this level, not inside the `if`, so that what `LigaDocumentosFiscais` ties to it
    // still exists while `LancarVenda` runs.
    std::optional<TNFCeVenda> nfce;
    if (v.bNFCe || v.bSAT) {
        // With both modes on, the NFC-e environment is used; SAT alone gets a default one.
        nfce.emplace(v.bNFCe ? AmbienteNFCeEstacao(f) : TAmbienteNFCe());
        LigaDocumentosFiscais(f, s, *nfce);
    }
    // Last before the booking, so its changes win over the services set above; an empty function
    // must not be called, as it would throw.
    if (ajusta)
        ajusta(s);
    return LancarVenda(f.Conexao(), f.Tabelas(), v, s);
}

} // namespace tulvar::pos
