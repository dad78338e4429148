#include "pos/LancamentoVenda.h"

#include "platform/boleto/Boleto.h"
#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"
#include "platform/fiscal/Sat.h"
#include "pos/BoletosLancamento.h"
#include "pos/CarimboVenda.h"
#include "pos/ConferenciaValoresVenda.h"
#include "pos/DocumentoLancamento.h"
#include "pos/EfeitosLancamento.h"
#include "pos/GanchoImpressaoVenda.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <optional>

namespace tulvar::pos {

const char* const kErroInesperado = "Ocorreu um erro inesperado: ";
const char* const kVendaLancada = "Venda Lançada Com Sucesso !";
const char* const kOsJaVendida = "Esta O.S. já foi vendida em outra venda!";
const char* const kLimiteProtocolo =
    "Limite de 9999 vendas por dia atingido: não é possível gerar o protocolo da venda.";
const char* const kTipoLancamentoInvalido = "Tipo de lançamento da venda inválido!";

void AvisoLancamentoPadrao(const TAvisoLancamento& a) {
    switch (a.tipo) {
    case TAvisoLancamento::Tipo::Informacao:
        Aviso(a.texto);
        return;
    case TAvisoLancamento::Tipo::Alerta:
        Alerta(a.texto);
        return;
    case TAvisoLancamento::Tipo::JanelaErro:
        FormErro(a.texto, a.local);
        return;
    }
}

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kTentativas = 3;

QString Mensagem(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

// A conflict with another station that a new run may not meet: a deadlock, a lock wait past its
// limit, a serialization failure.
bool Conflito(const std::exception& e) {
    const auto* d = dynamic_cast<const db::Error*>(&e);
    return d && (d->isRetryable() || d->isLockNotAvailable());
}

class TLancamento {
public:
    TLancamento(db::Connection& c, const TTabelasVenda& tabelas, TVendaTela& venda,
                const TServicosLancamento& s)
        : c_(c), tabelas_(tabelas), venda_(venda) {
        s_.s = s;
        s_.impressao = s.impressao ? s.impressao : &ImpressaoVenda();
        componente_ = s.componenteBoleto ? s.componenteBoleto : &boleto::ComponentePrincipal();
        if (!s_.s.avisar)
            s_.s.avisar = AvisoLancamentoPadrao;
        if (!s_.s.perguntar)
            s_.s.perguntar = [](const QString& t) { return Pergunta(t); };
    }

    TResultadoLancamento Executa() {
        // A station books the same statements sale after sale: the server parses and plans them
        // once per session.
        const db::ReusedStatements reuso(c_);
        if (!Verificacoes())
            return {};
        TAndamento a;
        for (int tentativa = 1;; ++tentativa) {
            a = TAndamento();
            // The moment read once: each reading of the local time looks at the time zone again.
            const QDateTime agora = Clock::now();
            TContextoLancamento k{c_, tabelas_, venda_, agora.date(), agora.time(), {}, 0,
                                  0,  0,        0,      {},           {},           {}};
            try {
                TDesfecho d;
                {
                    // An order sends nothing outside before its commit: the statements whose
                    // answers the booking does not read go without waiting for them, and go out
                    // with the next answer it waits for (the commit's at the latest). A document
                    // that leaves the station mid-booking waits for every answer before it.
                    std::optional<db::Pipeline> emSequencia;
                    if (venda_.np == u"P")
                        emSequencia.emplace(c_);
                    db::Transaction tr(c_, db::Isolation::ReadCommitted);
                    // Every statement of the booking finds its rows by key, whatever the values: the
                    // server plans each once for the session instead of at every sale (a server
                    // before PostgreSQL 12 has no such setting, and plans as always).
                    if (emSequencia && c_.serverVersion() >= 120000)
                        db::execLater(c_, S("SET LOCAL plan_cache_mode = force_generic_plan"));
                    try {
                        Linhas(k);
                        d = EmiteEConfirma(k, tr, s_, a);
                    } catch (const db::Error& e) {
                        // Refused by the protocol's own statement: the transaction ends as for
                        // any refusal.
                        if (ProtocolosEsgotados(e))
                            throw TRecusaLancamento(kLimiteProtocolo);
                        throw;
                    }
                }
                if (d != TDesfecho::Confirmada)
                    DescartaTitulos(k);
                return Desfecho(k, a, d);
            } catch (const TRecusaLancamento& r) {
                DescartaTitulos(k);
                Perdido(a, r.message());
                avisa(TAvisoLancamento::Tipo::Alerta, r.message());
                return {};
            } catch (const std::exception& e) {
                DescartaTitulos(k);
                if (Conflito(e) && !a.documentoSaiu && tentativa < kTentativas)
                    continue;
                Perdido(a, Mensagem(e));
                avisa(TAvisoLancamento::Tipo::Alerta, QString::fromUtf8(kErroInesperado) + Mensagem(e));
                throw;
            }
        }
    }

private:
    // A booking that did not commit leaves no title to be offered for printing.
    static void DescartaTitulos(TContextoLancamento& k) {
        k.boletosPorLer = nullptr;
        if (k.boletos)
            k.boletos->componente->ListadeBoletos.clear();
        k.boletos.reset();
    }

    void avisa(TAvisoLancamento::Tipo tipo, const QString& texto, const QString& local = QString()) {
        s_.s.avisar({tipo, texto, local});
    }

    // Before the transaction: the document type, the day's protocols, the fiscal mode and device,
    // and the document built. A generation that fails reaches the caller as it is.
    bool Verificacoes() {
        const QString np = venda_.np.trimmed().toUpper();
        if (np != u"C" && np != u"P" && np != u"S" && np != u"N") {
            avisa(TAvisoLancamento::Tipo::Alerta, QString::fromUtf8(kTipoLancamentoInvalido));
            return false;
        }
        venda_.np = np;
        const QDate hoje = Clock::today();
        // An order's checks read what they need in one round trip, each still checked in its turn
        // below; a document made mid-checks may change the work tables, so it reads as it goes.
        std::optional<db::ReadAhead> adiante;
        if (np == u"P") {
            std::vector<db::Read> leituras{LeituraVendaLancada(tabelas_), LeituraValoresVenda(tabelas_),
                                           LeituraContadorProtocolo(hoje), LeituraBoletoVenda(tabelas_),
                                           LeituraCaixaDaEntrada(tabelas_, hoje)};
            if (db::Read sessoes = LeituraSessoesDaEntrada(tabelas_, venda_, hoje); !sessoes.first.isEmpty())
                leituras.push_back(std::move(sessoes));
            adiante.emplace(c_, leituras);
        }
        // The work tables of a sale booked already never book again; the amounts are checked as
        // the booking will copy them.
        if (const std::optional<qint64> lancada = VendaLancadaNoTrabalho(c_, tabelas_)) {
            avisa(TAvisoLancamento::Tipo::Alerta, S("A venda %1 já foi lançada.").arg(*lancada));
            return false;
        }
        if (const std::optional<QString> recusa = ConfereValoresVenda(c_, tabelas_, venda_)) {
            avisa(TAvisoLancamento::Tipo::Alerta, *recusa);
            return false;
        }
        if (ContadorProtocoloDia(c_, hoje, false) >= 9999) {
            avisa(TAvisoLancamento::Tipo::Alerta, QString::fromUtf8(kLimiteProtocolo));
            return false;
        }
        boleto_ = ConfereBoletoVenda(c_, tabelas_, venda_);
        if (boleto_.recusa) {
            avisa(TAvisoLancamento::Tipo::Alerta, *boleto_.recusa);
            return false;
        }
        if (np == u"S") {
            if (!venda_.bSAT) {
                avisa(TAvisoLancamento::Tipo::Alerta,
                      S("O SAT não está ativo neste computador, verifique e tente novamente !"));
                return false;
            }
            if (!s_.s.sat || s_.s.sat->ConsultarSAT().codigo != 8000) {
                avisa(TAvisoLancamento::Tipo::Alerta,
                      S("Não foi possivel localizar o Equipamento SAT\rTente reiniciar o Tulvar, caso o "
                        "problema "
                        "persista tente reiniciar o seu equipamento SAT ou entre em contato com o Suporte do "
                        "Tulvar"));
                return false;
            }
            if (!s_.s.GerarVendaSAT)
                throw Failure(S("A geração do CF-e da venda ainda não está disponível nesta versão: lance a "
                                "venda como pedido."));
            s_.s.GerarVendaSAT(c_, tabelas_);
        } else if (np == u"N") {
            if (!venda_.bNFCe) {
                avisa(TAvisoLancamento::Tipo::Alerta,
                      S("A NFCe não está ativa neste computador, verifique e tente novamente !"));
                return false;
            }
            if (!s_.s.GerarVendaNFCe || !s_.s.AssinarVendaNFCe || !s_.s.nfce)
                throw Failure(S("A geração da NFC-e da venda ainda não está disponível nesta versão: lance a "
                                "venda como pedido."));
            s_.s.GerarVendaNFCe(c_, tabelas_);
        }
        if (!CaixaDaEntradaAberto(c_, tabelas_, venda_, hoje)) {
            avisa(TAvisoLancamento::Tipo::Alerta, S(kCaixaNaoAberto));
            return false;
        }
        venda_.gerarCreditoTroco = PerguntaCreditoTroco(venda_) && s_.s.perguntar(S(kPerguntaCreditoTroco));
        return true;
    }

    // The rows of the sale and what it closes, in the order of the booking's steps.
    void Linhas(TContextoLancamento& k) {
        using E = TEtapaLancamento;
        k.colunas = ColunasLancamento(c_, tabelas_);
        // In an order's pipeline the station's own rows the later steps read need no booked row:
        // they go with the header's answer.
        db::sendAhead(c_, LeituraLinhasLancamento(tabelas_));
        db::sendAhead(c_, LeituraEstoqueLancamento(tabelas_));
        GravaCabecalhoVenda(k);
        s_.etapa(E::Cabecalho);
        s_.etapa(E::Comissao);
        MarcaOrdemServico(k);
        s_.etapa(E::OrdemServico);
        if (boleto_.comBoleto)
            GravaBoletoVenda(k, *componente_, boleto_.pastaLogos);
        s_.etapa(E::Boletos);
        GravaLinhasVenda(k);
        // In an order's pipeline the boleto row and the lines, the booking's largest writes, leave
        // now: the server writes them while the next statements are made.
        db::sendQueued(c_);
        s_.etapa(E::Linhas);
        SomaDescontoCabecalho(k);
        s_.etapa(E::DescontoCabecalho);
        GravaServicosVenda(k);
        s_.etapa(E::Servicos);
        EfeitoReceberCaixa(k);
        s_.etapa(E::ReceberCaixa);
        MarcaOrcamento(k);
        s_.etapa(E::Orcamento);
        LiberaMesa(k);
        s_.etapa(E::Mesa);
    }

    TResultadoLancamento Desfecho(TContextoLancamento& k, const TAndamento& a, TDesfecho d) {
        TResultadoLancamento r;
        switch (d) {
        case TDesfecho::SatRecusou:
            avisa(TAvisoLancamento::Tipo::JanelaErro,
                  S("Erro Ao Enviar dados da Venda: Código:") + QString::number(a.codigoSat) +
                      S("\rMensagem:") + a.respostaSat,
                  S("Inclusão Vendas - Gerando SAT"));
            return r;
        case TDesfecho::CupomNaoImpresso:
            for (const QString& m : venda_.impressao.avisosCupom)
                avisa(TAvisoLancamento::Tipo::Alerta, m);
            avisa(TAvisoLancamento::Tipo::Alerta,
                  S("Não Foi Possível Efetuar A Impressão !\r\nFaça a Venda Novamente!"));
            break;
        case TDesfecho::Confirmada:
            r.concluida = true;
            r.numero = k.numero;
            r.protocolo = k.protocolo;
            if (!AposConfirmar(k, s_, a, [this](TAvisoLancamento::Tipo t, const QString& x) { avisa(t, x); }))
                return r;
            break;
        }
        try {
            Comissoes(k, d == TDesfecho::Confirmada);
        } catch (const std::exception& e) {
            avisa(TAvisoLancamento::Tipo::Alerta, QString::fromUtf8(kErroInesperado) + Mensagem(e));
            throw;
        }
        r.fecharTela = venda_.mapaMesasAberto || venda_.consumoApartamentoAberto;
        return r;
    }

    // A price-list item booked without its commission is worth a word to the operator.
    // A committed booking read it with its protocol.
    void Comissoes(const TContextoLancamento& k, bool confirmada) {
        const bool falta = confirmada && k.semComissaoTabela
                               ? *k.semComissaoTabela
                               : c_.exec(S(kLinhaSemComissaoTabela), {{S("pNum"), k.numero}}).rows() > 0;
        if (falta)
            avisa(TAvisoLancamento::Tipo::Alerta,
                  S("Produtos com Tabela de preço NÃO salvou a comissão na venda!"));
    }

    // A document that left the station while its sale was not booked: kept in the recovery file at
    // once, and the operator told its key.
    void Perdido(const TAndamento& a, const QString& erro) {
        if (!a.documentoSaiu)
            return;
        TDocumentoPendente d = a.documento;
        d.erro = erro;
        const QString id = d.np == u"C" ? S("Cupom fiscal número: ") + d.numero : S("Chave: ") + d.chave;
        QString onde;
        try {
            GravaDocumentoPendente(s_.s.pastaDados, d);
            onde = S("Os dados do documento foram guardados em ") +
                   ArquivoRecuperacao(s_.s.pastaDados, d.estacao) + S(".");
        } catch (const std::exception& e) {
            onde = Mensagem(e);
        }
        avisa(TAvisoLancamento::Tipo::Alerta,
              S("O documento fiscal foi emitido, mas a venda não foi gravada!\r\n") + id +
                  S("\r\nCancele o documento ou ligue-o a uma nova venda. ") + onde);
    }

    db::Connection& c_;
    const TTabelasVenda& tabelas_;
    TVendaTela& venda_;
    TServicosEmUso s_;
    boleto::Componente* componente_ = nullptr;
    TConferenciaBoleto boleto_;
};

} // namespace

TResultadoLancamento LancarVenda(db::Connection& c, const TTabelasVenda& tabelas, TVendaTela& venda,
                                 const TServicosLancamento& servicos) {
    return TLancamento(c, tabelas, venda, servicos).Executa();
}

} // namespace tulvar::pos
