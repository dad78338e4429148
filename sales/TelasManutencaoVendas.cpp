/*
 * Connects the sales list and the main menu to the booking, payment, reversal, printing and fiscal
 * operations. Each list handler takes the focused sale, fills a structure with the station's
 * settings and callbacks into the window, and hands both to the function that does the work; the
 * list is read again when the sale changed. Store credit travels through fields of the list form:
 * the payment step fills them, ServicosLista copies them for the booking, and LimpaCredito empties
 * them afterwards. The registration at the end installs the handlers before it registers the
 * screen that uses them.
 */
#include "sales/TelasManutencaoVendas.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/boleto/Boleto.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/CFe.h"
#include "platform/ui/ResultModel.h"
#include "pos/DocumentosFiscaisTela.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/GanchoReimpressaoVenda.h"
#include "pos/NFCeVenda.h"
#include "pos/uFrmManutencaoVendas3.h"
#include "sales/DevolucaoItensTela.h"
#include "sales/EstornoVenda.h"
#include "sales/LancamentoManutencao.h"
#include "sales/OperacoesManutencaoVendas.h"
#include "sales/ReimpressaoManutencaoVendas.h"
#include "sales/VendaFiscalPosterior.h"
#include "sales/uFrmLogExclusaoVendas.h"
#include "sales/uFrmManutencaoVendas.h"
#include "sales/uFrmRelatorioPDVAuditoria.h"
#include "shell/DispositivosEstacao.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;

namespace {

// Shared by the screen registration and the search command, so both open the list with the same
// connection and station.
TFrmManutencaoVendas* CriaManutencaoVendas(TFrmMenu& m) {
    return new TFrmManutencaoVendas(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
}

TFrmMenu& Menu() {
    if (!FrmMenu)
        throw Failure(QStringLiteral("A janela principal não está aberta."));
    return *FrmMenu;
}

// A business type that is not configured counts as 1.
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
    // The devices may be of another class than TDispositivosEstacao; the cast then gives null and
    // `s.sat` keeps its default.
    if (auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais()))
        s.sat = d->sat();
    // The store credit flag is read from the form when the issue runs, not when this callback is
    // built.
    s.GerarVendaSAT = [&m, &f](db::Connection& c, const pos::TFonteVendaFiscal& fonte) {
        pos::TOpcoesCFe o;
        o.tipoNegocio = TipoNegocio(m);
        o.telaVenda = false;
        o.usarValeCompra = f.Usar_vale_compra;
        pos::GerarVendaSATEstacao(m, c, fonte, o);
    };
    // Declared outside the `if` because `s.nfce` points into it: it must live until
    // GerarVendaFiscal returns. With both modes on, the SAT wins and no NFC-e environment is
    // built.
    std::optional<pos::TNFCeVenda> nfce;
    if (bNFCe && !bSAT) {
        nfce.emplace(pos::AmbienteNFCeEstacao(m, NumeroEstacao(m.nParametrosEstacao), TipoNegocio(m), &f));
        s.nfce = &*nfce;
    }
    s.recarregar = [&f] { f.RecarregaLista(); };
    // Prints through the list's own button, so it takes the same path as a click by the user.
    s.imprimir = [&f] { f.Imprimir->click(); };
    sales::GerarVendaFiscal(f.Conexao(), f.VendaFocada(), s);
}

void ImprimirLista(TFrmManutencaoVendas& f) {
    TFrmMenu& m = Menu();
    // Each callback asks for ReimpressaoVenda() when it runs, so the printing hook in place at
    // that moment is the one used.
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

// What the bookings and the reversal take of the main window, for station `estacao`.
sales::TServicosManutencao ServicosEstacao(TFrmMenu& m, int estacao) {
    sales::TServicosManutencao s;
    s.estacao = estacao;
    s.reabriu = m.Reabriu;
    // The user stamp comes from the text shown in the main window's panel 1, as it stands when
    // this structure is built.
    s.usuario = CarimboUsuario(m.Painel(1)->text());
    // The company data for the boletos is taken from the NF-e issuer's settings; only the banks'
    // path comes from the boleto settings.
    const TParametros& nfe = m.ParametrosNFE;
    s.empresaBoleto.bairro = nfe.text(QStringLiteral("EMITENTE_BAIRRO"));
    s.empresaBoleto.complemento = nfe.text(QStringLiteral("EMITENTE_COMPLEMENTO"));
    s.empresaBoleto.logradouro = nfe.text(QStringLiteral("EMITENTE_LOGRADOURO"));
    s.empresaBoleto.telefone = nfe.text(QStringLiteral("EMITENTE_TELEFONE"));
    s.empresaBoleto.cep = nfe.text(QStringLiteral("EMITENTE_CEP"));
    s.empresaBoleto.pathBancos = m.ParametrosBoleto.text(QStringLiteral("path_bancos"));
    s.empresaBoleto.pastaPrograma = m.PastaExecutavel();
    s.caixaAberto = [] { return StatusCaixaOk(false, false, 1); };
    s.gerente = [&m] { return m.VerficaUsuarioGerente(); };
    s.perguntar = [](const QString& t) { return Pergunta(t); };
    // The kind of message is chosen by comparing the whole text with the two success constants. A
    // success message worded differently, or with anything added, would appear as an alert.
    s.avisar = [](const QString& t) {
        if (t == QString::fromUtf8(sales::kVendaLancadaSucesso) ||
            t == QString::fromUtf8(sales::kVendaEstornada))
            Aviso(t);
        else
            Alerta(t);
    };
    return s;
}

// The same with what the list adds: the payment step's store credit and its cells.
sales::TServicosManutencao ServicosLista(TFrmManutencaoVendas& f) {
    // Copies the credit as it is now, so call this after the payment step has stored it in the
    // form and before LimpaCredito.
    sales::TServicosManutencao s = ServicosEstacao(Menu(), f.Estacao());
    s.Usar_vale_compra = f.Usar_vale_compra;
    s.Credito_compra = f.Credito_compra;
    // Opens the named cell of the focused row for typing, and does nothing without a row or for an
    // unknown column. The index found in `Vendas1` is used directly on the grid's model, so both
    // must number their columns alike.
    s.editaCampo = [&f](const QString& campo) {
        const int l = f.LinhaFocada();
        const int col = f.Vendas1->fieldIndex(campo);
        if (l < 0 || col < 0)
            return;
        f.GridVendas1->setFocus();
        const QModelIndex i = f.GridVendas1->model()->index(l, col);
        f.GridVendas1->setCurrentIndex(i);
        f.GridVendas1->edit(i);
    };
    s.abrePagamento = [&f] { f.Pagtos->click(); };
    return s;
}

// The store credit the payment step filled applies to the booking that follows it only.
void LimpaCredito(TFrmManutencaoVendas& f) {
    f.Usar_vale_compra = false;
    f.Credito_compra = Decimal();
}

void LancarLista(TFrmManutencaoVendas& f) {
    const auto numero = f.VendaFocada();
    if (!numero)
        return;
    const bool lancou = sales::LancarClick(f.Conexao(), *numero, ServicosLista(f));
    // Done after a refused booking too; otherwise the credit would still be in the form when
    // another sale is booked.
    LimpaCredito(f);
    if (lancou)
        f.RecarregaLista();
}

// The NFC-e event through the station's NFC-e settings and certificate.
sales::TRetornoEventoNFCe CancelamentoNFCeEstacao(TFrmMenu& m, db::Connection& c, int estacao, QWidget* pai,
                                                  const sales::TEventoCancelamentoNFCe& e) {
    // The environment comes first: its `loja` selects the NFC-e parameters and its `rede` carries
    // the event.
    const pos::TAmbienteNFCe a = pos::AmbienteNFCeEstacao(m, estacao, TipoNegocio(m), pai);
    const pos::TParametrosNFCeVenda p = pos::LeParametrosNFCeVenda(c, estacao, a.loja);
    // Stops before anything is sent when no certificate is chosen; a serial number of blanks
    // counts as none.
    if (p.certificado_numserie.trimmed().isEmpty())
        throw Failure(QStringLiteral("Nenhum certificado digital foi escolhido para a NFC-e desta estação."));
    const fiscal::RepositorioCertificados repositorio(fiscal::RepositorioCertificados::pastaPadrao(),
                                                      p.certificado_caminho);
    return sales::EnviaCancelamentoNFCe(
        a.rede,
        repositorio.porSerie(p.certificado_numserie.trimmed(), fiscal::SenhaCertificado(p.certificado_senha)),
        e);
}

// The reversal of sale `numero` with the station's SAT or NFC-e; true when reversed.
bool EstornaVendaEstacao(TFrmMenu& m, db::Connection& c, int estacao, qint64 numero,
                         const sales::TServicosManutencao& s, QWidget* pai) {
    // Shared by the list and the menu, which differ only in the services `s` and the parent window
    // they pass.
    sales::TFiscalEstorno fi;
    fi.bSAT = bSAT;
    fi.bNFCe = bNFCe;
    if (auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais()))
        fi.sat = d->sat();
    fi.montaCancelamentoSAT = [](const QByteArray& cfe) { return fiscal::MontaCancelamentoCFe(cfe); };
    fi.enviarEventoNFCe = [&m, &c, estacao, pai](const sales::TEventoCancelamentoNFCe& e) {
        return CancelamentoNFCeEstacao(m, c, estacao, pai, e);
    };
    fi.cnpjEmpresa = m.ParametrosNFE.text(QStringLiteral("EMITENTE_CNPJ"));
    // Printed from the stored sale, now reversed: its CF-e and the cancellation just stored.
    fi.imprimirExtratoCancelamento = [&c, numero](const QByteArray&) {
        pos::ReimpressaoVenda().ImprimirExtratoSat(c, numero, false);
    };
    // `fi` keeps only a pointer to this object, so it has to stay in scope until EstornarClick
    // returns. Its folder lies under the program's folder, not the working directory.
    fiscal::CancelamentosEmPasta guardados(
        QDir(m.PastaExecutavel()).filePath(QStringLiteral("SAT/PENDENTES")));
    fi.guardados = &guardados;
    return sales::EstornarClick(c, numero, s, fi);
}

void EstornarLista(TFrmManutencaoVendas& f) {
    const auto numero = f.VendaFocada();
    if (!numero)
        return;
    // The list is read again only after a completed reversal; a refused one leaves it as it is.
    if (EstornaVendaEstacao(Menu(), f.Conexao(), f.Estacao(), *numero, ServicosLista(f), &f))
        f.RecarregaLista();
}

// The payment step of the focused sale; then, for a sale not booked, the booking question.
void PagamentoLista(TFrmManutencaoVendas& f) {
    const auto numero = f.VendaFocada();
    if (!numero)
        return;
    TFrmMenu& m = Menu();
    db::Connection& c = f.Conexao();
    // The payment window works on this header row, and what it leaves pending is stored further
    // down, after it closes.
    TLinhaParametros cabecalho(QStringLiteral("vendas1"), QStringLiteral("numero"));
    cabecalho.Abre(c, int(*numero));
    TPagamentoManutencao manutencao;
    pos::TEntradaLancamento entrada;
    bool lancada = false;
    {
        // The block bounds the window's life: its amounts are copied to `entrada` while the
        // editors still exist, and the window is gone before the list is reloaded and the booking
        // asks its questions.
        TFrmManutencaoVendas3 w(c, cabecalho, m.ParametrosVenda, m.ParametrosCaixa, f.Estacao(), manutencao,
                                &f);
        w.exec();
        lancada = w.lancada();
        using C = pos::TEditoresPagamento;
        entrada.dinheiro = w.Editores.Valor(C::Dinheiro);
        entrada.cartao = w.Editores.Valor(C::Cartao);
        entrada.cheque_bom = w.Editores.Valor(C::ChequeBom);
        entrada.cheque_pre = w.Editores.Valor(C::ChequePre);
        entrada.ticket = w.Editores.Valor(C::Ticket);
        entrada.outros = w.Editores.Valor(C::Outros);
        // The change is taken as the window displayed it, unlike the amounts above, which are
        // editor values.
        entrada.troco = w.Editores.TrocoMostrado();
        entrada.vale_compra = w.Editores.Valor(C::ValeCompra);
    }
    // Pending header changes are stored before the reload below, so the list shows them. An
    // untouched header causes no write.
    if (cabecalho.pendente() && cabecalho.modificada())
        cabecalho.Grava();
    // The credit must be in the form before ServicosLista is called below, since that is where it
    // reads it.
    f.Usar_vale_compra = manutencao.Usar_vale_compra;
    f.Credito_compra = manutencao.Credito_compra;
    f.continuarVenda = manutencao.continuarVenda;
    f.Total_receber_cartao_desconto_maquina = manutencao.Total_receber_cartao_desconto_maquina;
    f.RecarregaLista();
    // Booking is offered only if the window did not book the sale itself and the user did not
    // choose to go on with it. The order of the conditions matters: LancarAposPagamento runs only
    // when both hold, and a second reload follows only if it booked.
    if (!lancada && !manutencao.continuarVenda &&
        sales::LancarAposPagamento(c, *numero, entrada, ServicosLista(f)))
        f.RecarregaLista();
    // Reached whether the sale was booked or not, so the credit does not outlast this payment.
    // `continuarVenda` and the card total stay in the form.
    LimpaCredito(f);
}

// "Mostrar Preview": the focused sale's page report on screen; nothing without a sale.
void MostrarPreviewLista(TFrmManutencaoVendas& f) {
    if (const std::optional<qint64> numero = f.VendaFocada())
        pos::ReimpressaoVenda().MostrarPreview(f.Conexao(), *numero);
}

} // namespace

// Uses ServicosEstacao rather than ServicosLista because the list may be closed: no store credit
// and no cell to edit are passed.
bool EstornarVendaPeloMenu(TFrmMenu& m, qint64 numero) {
    const int estacao = NumeroEstacao(m.nParametrosEstacao);
    const bool estornada =
        EstornaVendaEstacao(m, m.Conexao(), estacao, numero, ServicosEstacao(m, estacao), &m);
    // The pointer is null while no list is open; an open one is refreshed so that it does not go
    // on showing the sale as it was.
    if (estornada && FrmManutencaoVendas)
        FrmManutencaoVendas->RecarregaLista();
    return estornada;
}

// Fills the shared table of operations the list works through. Running it again only assigns the
// same handlers.
void InstalaOperacoesManutencaoVendas() {
    TOperacoesManutencaoVendas& o = OperacoesManutencaoVendas();
    o.GerarVendaFiscal = GerarVendaFiscalLista;
    o.Imprimir = ImprimirLista;
    o.MostrarPreview = MostrarPreviewLista;
    o.Lancar = LancarLista;
    o.Estornar = EstornarLista;
    o.Pagamento = PagamentoLista;
}

void RegistraTelasManutencaoVendas() {
    // Comes before the registrations, so a list opened through them finds its handlers in place.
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
        // A search that ends without a choice opens no screen.
        const std::optional<qint64> numero = PesquisaVendaNumero(m.Conexao(), &m);
        if (!numero)
            return;
        // Read before MostraTela, which receives this same pointer and may open the list;
        // afterwards it could not tell a new list from one that was already there.
        const bool aberta = FrmManutencaoVendas != nullptr;
        TFrmManutencaoVendas* f =
            MostraTela<TFrmManutencaoVendas>(m, FrmManutencaoVendas, CriaManutencaoVendas, &item);
        if (f && !aberta)
            f->Rastrea_Venda(*numero);
    });
}
