/*
 * Plays the tax authority's SOAP 1.2 services for NF-e on a local TLS port, with its own accept
 * thread and one thread per connection. A request is read and logged in conexao, checked and
 * dispatched by responde, and answered by a handler that validates schema, signature and content
 * before touching the registers. Authorizations, events and voided ranges share those registers,
 * so a later query, duplicate or cancellation sees what earlier requests did. Tests script faults
 * through the setters; most are used up by the request they hit. Script and registers are guarded
 * by mutex_, the list of connection threads by threadsMutex_.
 */
#include "tests/support/FakeSefaz.h"

#include "tests/support/RespostaSefazTeste.h"
#include "tests/support/ServidorHttpsTeste.h"
#include "tests/support/ServidorLocal.h"

#include "platform/core/Decimal.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/Xml.h"

#include <QDateTime>
#include <QFile>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace tulvar::test {

using namespace tulvar::fiscal;

// Owns the OpenSSL context. SSL_CTX_free accepts null, so the destructor also holds when the
// context was not created.
struct FakeSefaz::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/nfe";
const QByteArray kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

using resposta_sefaz::Agora;
using resposta_sefaz::E;

// `mensagem` goes in unescaped, so it must already be well-formed XML. The namespace of
// nfeResultMsg carries the service name, so it differs from one service to the next.
QByteArray Envelope(const QString& servico, const QByteArray& mensagem) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><nfeResultMsg xmlns=\"" +
           kWsdl + servico.toUtf8() + "\">" + mensagem + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The distribution service wraps its result in two elements, a Response and a Result, where the
// other services use nfeResultMsg alone.
QByteArray EnvelopeDistribuicao(const QByteArray& mensagem) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeDistDFeInteresseResponse "
           "xmlns=\"" +
           kWsdl + "NFeDistribuicaoDFe\"><nfeDistDFeInteresseResult>" + mensagem +
           "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap:Body></soap:Envelope>";
}

// The fields common to several answers, in the order the layout gives them. Callers append their
// own elements after dhRecbto.
QByteArray Cabecalho(const QByteArray& tpAmb, int cStat, const QString& xMotivo) {
    return E("tpAmb", QString::fromUtf8(tpAmb)) + E("verAplic", QStringLiteral("FAKE-1.0")) +
           E("cStat", QString::number(cStat)) + E("xMotivo", xMotivo) + E("cUF", QStringLiteral("35")) +
           "<dhRecbto>" + Agora() + "</dhRecbto>";
}

// cStat here is the batch's status. The note's own verdict sits inside `prot`, so a refused note
// can come back in a batch with status 104.
QByteArray RetLote(const QByteArray& tpAmb, int cStat, const QString& xMotivo, const QByteArray& prot = {}) {
    return "<retEnviNFe xmlns=\"" + kNs + "\" versao=\"4.00\">" + Cabecalho(tpAmb, cStat, xMotivo) + prot +
           "</retEnviNFe>";
}

// Refusals pass empty nProt and digVal; an accepted note passes its protocol number and the digest
// taken from its signature.
QByteArray Prot(const QByteArray& tpAmb, const QString& chave, const QString& nProt, const QString& digVal,
                int cStat, const QString& xMotivo) {
    return resposta_sefaz::Prot("NFe", QStringLiteral("FAKE-1.0"), QString::fromUtf8(tpAmb), chave, nProt,
                                digVal, cStat, xMotivo);
}

// Text that does not parse yields a default Decimal instead of an error, which lets Totais add up
// optional amounts without testing each one.
Decimal Valor(xmlNodePtr no, const char* caminho) {
    return Decimal::parse(TextoDe(no, caminho)).value_or(Decimal());
}

// The message element inside the SOAP body's nfeDadosMsg.
xmlNodePtr Mensagem(xmlNodePtr dados) {
    // Whitespace between tags makes text nodes, so the first child need not be the message; the
    // loop stops at the first real element.
    for (xmlNodePtr c = dados ? dados->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// The totals the layout's rules compare; empty when they agree, else (code, reason).
std::optional<std::pair<int, QString>> Totais(xmlNodePtr infNFe) {
    // Both sums are rebuilt from the items and compared with the declared totals before the note's
    // total is computed from those totals.
    Decimal prod, desc;
    for (xmlNodePtr det : Filhos(infNFe, "det")) {
        // A service line counts in the services' total, not in the goods'.
        if (!Primeiro(Primeiro(det, "imposto"), "ISSQN"))
            prod += Valor(det, "prod/vProd");
        // Discounts are summed over service lines as well, unlike the goods' value above.
        desc += Valor(det, "prod/vDesc");
    }
    xmlNodePtr t = Primeiro(Primeiro(infNFe, "total"), "ICMSTot");
    // Services enter the note's total through vServ, since they were left out of vProd: goods of
    // 100.00 and services of 50.00 need a vNF of 150.00.
    const Decimal vServ = Valor(Primeiro(Primeiro(infNFe, "total"), "ISSQNtot"), "vServ");
    if (prod != Valor(t, "vProd"))
        return std::pair{
            564, QStringLiteral("Rejeição: Total do Produto / Serviço difere do somatório dos itens")};
    if (desc != Valor(t, "vDesc"))
        return std::pair{565, QStringLiteral("Rejeição: Total do desconto difere do somatório dos itens")};
    // With vProd 100.00, vDesc 10.00 and vFrete 5.00 and the rest zero, vNF must be exactly 95.00;
    // there is no rounding tolerance.
    const Decimal vNF = Valor(t, "vProd") - Valor(t, "vDesc") - Valor(t, "vICMSDeson") + Valor(t, "vST") +
                        Valor(t, "vFCPST") + Valor(t, "vFrete") + Valor(t, "vSeg") + Valor(t, "vOutro") +
                        Valor(t, "vII") + Valor(t, "vIPI") + Valor(t, "vIPIDevol") + vServ;
    if (vNF != Valor(t, "vNF"))
        return std::pair{
            610, QStringLiteral(
                     "Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF")};
    Decimal pago;
    xmlNodePtr pag = Primeiro(infNFe, "pag");
    // An NF-e "without payment" (tPag 90) carries no amount whatever its total.
    const QList<xmlNodePtr> pagamentos = Filhos(pag, "detPag");
    // Leaves after the item and total checks, so such a note is excused from the payment rule
    // alone. It needs model 55 and a single detPag; a 90 among several payments is still summed.
    if (TextoDe(Primeiro(infNFe, "ide"), "mod") == u"55" && pagamentos.size() == 1 &&
        TextoDe(pagamentos.first(), "tPag") == u"90")
        return std::nullopt;
    for (xmlNodePtr d : Filhos(pag, "detPag"))
        pago += Valor(d, "vPag");
    const Decimal troco = Valor(pag, "vTroco");
    // For a total of 95.00, paying 100.00 with vTroco 5.00 passes and paying 90.00 fails. The
    // first test also stops a negative vTroco from making up for a payment that is too small.
    if (pago < vNF || pago - troco != vNF)
        return std::pair{
            767,
            QStringLiteral("Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal")};
    return std::nullopt;
}

} // namespace

// The accept thread starts last because it uses the listening socket, and its connections use the
// TLS context. Certificates that cannot be loaded throw before any thread exists.
FakeSefaz::FakeSefaz(const CertificadosTeste& c) : tls_(std::make_unique<Tls>()) {
    // Writing to a client that has already hung up raises SIGPIPE, which by default ends the whole
    // process. The setting is process-wide, so it reaches the test program too.
    std::signal(SIGPIPE, SIG_IGN);
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(tls_->ctx, QFile::encodeName(c.certificado).constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_->ctx, QFile::encodeName(c.chave).constData(), SSL_FILETYPE_PEM) !=
            1 ||
        SSL_CTX_load_verify_locations(tls_->ctx, QFile::encodeName(c.ca).constData(), nullptr) != 1)
        throw std::runtime_error("fake authority: certificates");
    // The authorities require the company's certificate as the TLS client.
    SSL_CTX_set_verify(tls_->ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    escuta_ = EscutaLocal(&porta_, 16);
    thread_ = std::thread([this] { atende(); });
}

// The order matters. parar_ releases the waiting loops, then the accept thread is joined so that
// no connection thread can be added, then the connection threads are joined, and the listening
// socket is closed once nobody uses it.
FakeSefaz::~FakeSefaz() {
    parar_ = true;
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> t(threadsMutex_);
    for (std::thread& th : threads_)
        if (th.joinable())
            th.join();
    ::close(escuta_);
}

QString FakeSefaz::base() const {
    return QStringLiteral("https://127.0.0.1:%1/ws").arg(porta_);
}

// Kept until decide meets it: a note refused earlier, for its schema, signature or totals, does
// not use it up.
void FakeSefaz::rejeitaProxima(int cStat, const QString& xMotivo) {
    std::lock_guard<std::mutex> t(mutex_);
    rejeicao_ = std::pair{cStat, xMotivo};
}

// Handed over in guarda, so it delays the next accepted document; a refused one leaves it pending.
void FakeSefaz::atrasaProxima(int ms) {
    std::lock_guard<std::mutex> t(mutex_);
    atraso_ = ms;
}

// Hits the next request of whatever service, before any handler runs. The request is logged but
// changes no register.
void FakeSefaz::silenciaProxima() {
    std::lock_guard<std::mutex> t(mutex_);
    silencio_ = true;
}

// Waits for a request to the named service; requests to other services in between are answered as
// usual.
void FakeSefaz::silenciaProximo(const QString& servico) {
    std::lock_guard<std::mutex> t(mutex_);
    silencioServico_ = servico;
}

// Unlike silence, the document is processed and registered first and the answer is then withheld,
// so a later consulta finds it.
void FakeSefaz::perdeRespostaDaProxima() {
    std::lock_guard<std::mutex> t(mutex_);
    perdeResposta_ = true;
}

// The next accepted note is answered with a receipt. `emProcessamento` is how many receipt queries
// are told to wait before the result, and `perdeLote` makes them all answer that the batch was not
// found.
void FakeSefaz::respondePorRecibo(int emProcessamento, int tMed, bool perdeLote) {
    std::lock_guard<std::mutex> t(mutex_);
    porRecibo_ = Recibo{emProcessamento, tMed, perdeLote};
}

// Replaces the authorized status of the next document that passes every check. It still gets a
// protocol and takes its number, but is not listed in autorizadas().
void FakeSefaz::denegaProxima(int cStat, const QString& xMotivo) {
    std::lock_guard<std::mutex> t(mutex_);
    denegacao_ = std::pair{cStat, xMotivo};
}

// The body is sent as it stands with status 200, and responde is skipped, so no check is made and
// nothing is registered.
void FakeSefaz::respondeProximaCom(const QByteArray& corpo) {
    std::lock_guard<std::mutex> t(mutex_);
    corpoForcado_ = corpo;
}

// Counts requests read in full, silenced ones included; a failed TLS handshake is not counted.
int FakeSefaz::requisicoes() const {
    std::lock_guard<std::mutex> t(mutex_);
    return int(servicos_.size());
}

// Stays in force until set again, unlike the one-shot scripts.
void FakeSefaz::paralisaServico(int cStat, const QString& xMotivo) {
    std::lock_guard<std::mutex> t(mutex_);
    statusServico_ = {cStat, xMotivo};
}

// This and the other list accessors return a copy made under the lock, because connection threads
// may append meanwhile. caminhos, servicos, corpos and tiposConteudo are filled together, so one
// index means the same request in all four.
QStringList FakeSefaz::caminhos() const {
    std::lock_guard<std::mutex> t(mutex_);
    return caminhos_;
}

QStringList FakeSefaz::servicos() const {
    std::lock_guard<std::mutex> t(mutex_);
    return servicos_;
}

QList<QByteArray> FakeSefaz::corpos() const {
    std::lock_guard<std::mutex> t(mutex_);
    return corpos_;
}

QList<QByteArray> FakeSefaz::tiposConteudo() const {
    std::lock_guard<std::mutex> t(mutex_);
    return tipos_;
}

QStringList FakeSefaz::autorizadas() const {
    std::lock_guard<std::mutex> t(mutex_);
    return autorizadas_;
}

// Used up by an event that has passed the schema and signature checks in evento.
void FakeSefaz::rejeitaProximoEvento(int cStat, const QString& xMotivo) {
    std::lock_guard<std::mutex> t(mutex_);
    rejeicaoEvento_ = {cStat, xMotivo};
}

// Stays set until changed. The cancellation is still registered; its status becomes 155 in place
// of 135.
void FakeSefaz::cancelaForaDePrazo(bool foraDePrazo) {
    std::lock_guard<std::mutex> t(mutex_);
    foraDePrazo_ = foraDePrazo;
}

QStringList FakeSefaz::canceladas() const {
    std::lock_guard<std::mutex> t(mutex_);
    return canceladas_;
}

// Entries have the form "key|sequence", so two letters for one note are two entries.
QStringList FakeSefaz::cartasCorrecao() const {
    std::lock_guard<std::mutex> t(mutex_);
    return cartas_;
}

// Used up by a request whose schema, signature, Id and range order are already accepted.
void FakeSefaz::rejeitaProximaInutilizacao(int cStat, const QString& xMotivo) {
    std::lock_guard<std::mutex> t(mutex_);
    rejeicaoInutilizacao_ = {cStat, xMotivo};
}

// Entries have the form "cnpj|model|series|first|last", with numbers stripped of leading zeros.
QStringList FakeSefaz::inutilizadas() const {
    std::lock_guard<std::mutex> t(mutex_);
    return inutilizadas_;
}

// Empty for a key that was not registered. Denied notes have a protocol as well.
QString FakeSefaz::protocolo(const QString& chave) const {
    std::lock_guard<std::mutex> t(mutex_);
    return nProt_.value(chave);
}

// Ends when AceitaConexao returns a negative descriptor. Each connection gets its own thread, so a
// silenced or delayed one does not hold up the next.
void FakeSefaz::atende() {
    for (int fd; (fd = AceitaConexao(escuta_, parar_)) >= 0;) {
        std::lock_guard<std::mutex> t(threadsMutex_);
        threads_.emplace_back([this, fd] { conexao(fd); });
    }
}

// Serves one request and closes. Every way out has to go through fim, or the SSL object and the
// socket would leak.
void FakeSefaz::conexao(int fd) {
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    auto fim = [&] {
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ::close(fd);
    };
    if (SSL_accept(ssl) != 1) {
        // OpenSSL keeps its error queue per thread; clearing it keeps this failure from being
        // mistaken for that of a later call.
        ERR_clear_error();
        // A refused client reads the alert before the connection goes, as from a real server.
        // What the client sent meanwhile is read, or closing would reset the connection first.
        char lixo[4096];
        // Only quiet polls of 50 ms count towards the ten, so the wait lasts about half a second
        // after the client stops sending, or less if it closes.
        pollfd espera{fd, POLLIN, 0};
        for (int i = 0; i < 10 && ::poll(&espera, 1, 50) >= 0;)
            if (!(espera.revents & POLLIN))
                ++i;
            else if (::recv(fd, lixo, sizeof lixo, 0) <= 0)
                break;
        fim();
        return;
    }
    PedidoHttpTeste pedido;
    if (!LePedidoHttp(ssl, fd, parar_, pedido)) {
        fim();
        return;
    }
    const QByteArray corpo = pedido.corpo;
    const QByteArray tipo = pedido.cabecalho("Content-Type");
    // The service is the last segment of the path: "/ws/NFeAutorizacao4" gives "NFeAutorizacao4".
    const QString servico = QString::fromUtf8(pedido.caminho).section(u'/', -1);
    bool silencio = false;
    std::optional<QByteArray> forcado;
    {
        // Logging the request and taking the scripts happen under one lock, so two connections
        // cannot both use the same one-shot script.
        std::lock_guard<std::mutex> t(mutex_);
        servicos_ << servico;
        caminhos_ << QString::fromUtf8(pedido.caminho);
        corpos_ << corpo;
        tipos_ << tipo;
        // Evaluated before the flags are cleared below. A request that meets both kinds of silence
        // uses up both.
        silencio = silencio_ || (!silencioServico_.isEmpty() && servico == silencioServico_);
        silencio_ = false;
        if (servico == silencioServico_)
            silencioServico_.clear();
        // Swapping with an empty optional takes the forced body and leaves none behind. A silenced
        // request takes it too.
        forcado.swap(corpoForcado_);
    }
    if (silencio) {
        DrenaConexao(ssl, fd, parar_);
        fim();
        return;
    }
    int atraso = 0;
    QByteArray resposta;
    int status = 200;
    try {
        // The handler fills `atraso` when it accepts a document; a forced body leaves it at zero.
        resposta =
            forcado ? *forcado : responde(servico, QString::fromUtf8(pedido.caminho), corpo, tipo, &atraso);
    } catch (const std::exception& e) {
        // Exceptions thrown for a wrong envelope, action or service become a SOAP fault with HTTP
        // 500. The text is escaped because it is placed inside XML.
        status = 500;
        resposta =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
            "soap-envelope\"><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Sender</soap:Value></"
            "soap:Code>"
            "<soap:Reason><soap:Text xml:lang=\"pt-BR\">" +
            QString::fromUtf8(e.what()).toHtmlEscaped().toUtf8() +
            "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
    }
    bool perdida = false;
    {
        // guarda raises this flag while the document is being registered, so it has to be read
        // after responde has returned.
        std::lock_guard<std::mutex> t(mutex_);
        std::swap(perdida, respostaPerdida_);
    }
    if (perdida) {
        DrenaConexao(ssl, fd, parar_);
        fim();
        return;
    }
    // Sleeping in slices lets the destructor interrupt a long delay. The wait rounds up to whole
    // slices: 120 ms takes three, 150 ms in all.
    for (int espera = 0; espera < atraso && !parar_; espera += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Content-Length counts the bytes of the encoded answer, and the connection is announced as
    // closing because fim follows at once.
    const QByteArray http = "HTTP/1.1 " + QByteArray::number(status) +
                            (status == 200 ? " OK" : " Internal Server Error") +
                            "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                            QByteArray::number(resposta.size()) + "\r\nConnection: close\r\n\r\n" + resposta;
    SSL_write(ssl, http.constData(), int(http.size()));
    fim();
}

// Checks the SOAP wrapping, then hands the inner message to the service's handler and wraps what
// it returns. A fault in the wrapping throws and ends as HTTP 500; a fault in the message itself
// is answered as a normal rejection with its own cStat.
QByteArray FakeSefaz::responde(const QString& servico, const QString& caminho, const QByteArray& corpo,
                               const QByteArray& tipo, int* atraso) {
    if (servico.startsWith(u"CTe"))
        return respondeCTe(servico, corpo, tipo, atraso);
    // Maps each service to its operation. The pair builds the expected action, so adding a service
    // needs an entry here as well as a branch below.
    static const QHash<QString, QString> operacoes = {
        {QStringLiteral("NFeAutorizacao4"), QStringLiteral("nfeAutorizacaoLote")},
        {QStringLiteral("NFeConsultaProtocolo4"), QStringLiteral("nfeConsultaNF")},
        {QStringLiteral("NFeRetAutorizacao4"), QStringLiteral("nfeRetAutorizacaoLote")},
        {QStringLiteral("NFeStatusServico4"), QStringLiteral("nfeStatusServicoNF")},
        {QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("nfeRecepcaoEvento")},
        {QStringLiteral("NFeInutilizacao4"), QStringLiteral("nfeInutilizacaoNF")},
        {QStringLiteral("NFeDistribuicaoDFe"), QStringLiteral("nfeDistDFeInteresse")}};
    if (!operacoes.contains(servico))
        throw std::runtime_error("unknown service");
    // SOAP 1.2 carries the action as a parameter of Content-Type. For the status service it must
    // end in NFeStatusServico4/nfeStatusServicoNF, quotes included.
    const QByteArray acao =
        "action=\"" + kWsdl + servico.toUtf8() + '/' + operacoes.value(servico).toUtf8() + '"';
    if (!tipo.startsWith("application/soap+xml") || !tipo.contains(acao))
        throw std::runtime_error("wrong SOAP 1.2 content type or action");
    const DocumentoXml d = DocumentoXml::le(corpo);
    if (NomeLocal(d.raiz()) != u"Envelope" || !d.raiz()->ns ||
        QByteArray(reinterpret_cast<const char*>(d.raiz()->ns->href)) !=
            "http://www.w3.org/2003/05/soap-envelope")
        throw std::runtime_error("not a SOAP 1.2 envelope");
    // The namespace includes the service name, so a message wrapped for one service and posted to
    // another's address is refused.
    const QByteArray nsDados = kWsdl + servico.toUtf8();
    xmlNodePtr dados = Descendente(d.raiz(), nsDados.constData(), "nfeDadosMsg");
    if (!dados)
        throw std::runtime_error("no nfeDadosMsg of the service's namespace");
    xmlNodePtr msg = Mensagem(dados);
    if (!msg)
        throw std::runtime_error("empty message");
    // The message element is serialized on its own, so each handler can parse and validate it as a
    // separate document without the envelope.
    const QByteArray mensagem = BytesDoNo(msg);
    if (servico == u"NFeDistribuicaoDFe") {
        // The distribution's message sits inside its operation's element.
        if (!EhElemento(dados->parent, nsDados.constData(), "nfeDistDFeInteresse"))
            throw std::runtime_error("nfeDadosMsg outside nfeDistDFeInteresse");
        return EnvelopeDistribuicao(distribuicao(mensagem));
    }
    // One service address takes several kinds of event. Types beginning with 2102 go to
    // manifestacao, which also needs the path; the rest reach evento further down.
    if (servico == u"NFeRecepcaoEvento4") {
        xmlNodePtr ev = Primeiro(msg, "evento");
        if (TextoDe(Primeiro(ev, "infEvento"), "tpEvento").startsWith(u"2102"))
            return Envelope(servico, manifestacao(mensagem, caminho));
    }
    if (servico == u"NFeAutorizacao4")
        return Envelope(servico, autorizacao(mensagem, atraso));
    if (servico == u"NFeConsultaProtocolo4")
        return Envelope(servico, consulta(mensagem));
    if (servico == u"NFeRecepcaoEvento4")
        return Envelope(servico, evento(mensagem));
    if (servico == u"NFeRetAutorizacao4")
        return Envelope(servico, recibo(mensagem));
    if (servico == u"NFeInutilizacao4")
        return Envelope(servico, inutilizacao(mensagem));
    // The status query is the one service in the table without a branch above, so what arrives
    // here is that.
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QByteArray tpAmb = TextoDe(m.raiz(), "tpAmb").toUtf8();
    if (!EsquemaAceita(m, Esquema::ConsStatServ))
        return Envelope(servico, "<retConsStatServ xmlns=\"" + kNs + "\" versao=\"4.00\">" +
                                     Cabecalho("2", 215, QStringLiteral("Rejeição: Falha no schema XML")) +
                                     "</retConsStatServ>");
    // Copied under the lock and used after it, since a test may change the status meanwhile.
    std::pair<int, QString> status;
    {
        std::lock_guard<std::mutex> t(mutex_);
        status = statusServico_;
    }
    return Envelope(servico, "<retConsStatServ xmlns=\"" + kNs + "\" versao=\"4.00\">" +
                                 Cabecalho(tpAmb, status.first, status.second) +
                                 E("tMed", QStringLiteral("1")) + "</retConsStatServ>");
}

// Checks run from the outside in: batch schema, batch shape, note schema, signature and key,
// totals, and last the registers. The first failure decides the answer. Faults of the batch give a
// batch status; faults of the note give batch status 104 with the refusal in the protocol.
QByteArray FakeSefaz::autorizacao(const QByteArray& mensagem, int* atraso) {
    const DocumentoXml lote = DocumentoXml::le(mensagem);
    if (!EsquemaAceita(lote, Esquema::EnviNFe))
        return RetLote("2", 225, QStringLiteral("Rejeição: Falha no Schema XML do lote de NFe"));
    const QList<xmlNodePtr> notas = Filhos(lote.raiz(), "NFe");
    // Accepts one note per batch, sent synchronously (indSinc 1).
    if (notas.size() != 1 || TextoDe(lote.raiz(), "indSinc") != u"1")
        return RetLote("2", 126, QStringLiteral("Rejeição: Lote com mais de uma NFC-e ou assíncrono"));
    // The note is parsed again as its own document because the schema and signature checks below
    // take a whole document, not a node inside the batch.
    const DocumentoXml nfe = DocumentoXml::le(BytesDoNo(notas.first()));
    xmlNodePtr inf = Primeiro(nfe.raiz(), "infNFe");
    xmlNodePtr ide = Primeiro(inf, "ide");
    const QByteArray tpAmb = TextoDe(ide, "tpAmb").toUtf8();
    // Drops the three-letter prefix of the Id, leaving the access key.
    const QString chave = ValorAtributo(inf, "Id").mid(3);
    auto rejeita = [&](int c, const QString& m) {
        return RetLote(tpAmb, 104, QStringLiteral("Lote processado"), Prot(tpAmb, chave, {}, {}, c, m));
    };
    if (!EsquemaAceita(nfe, Esquema::NFe))
        return rejeita(215, QStringLiteral("Rejeição: Falha no schema XML"));
    xmlNodePtr emit = Primeiro(inf, "emit");
    // An issuer without a CNPJ is identified by CPF, which then also forms part of the number's
    // register key.
    const QString cnpj = TextoDe(emit, "CNPJ").isEmpty() ? TextoDe(emit, "CPF") : TextoDe(emit, "CNPJ");
    VerificacaoAssinatura v;
    if (const auto r = ConfereAssinaturaEChave(nfe, ValorAtributo(inf, "Id"), ide, cnpj, "nNF", "cNF", &v))
        return rejeita(r->first, r->second);
    if (const auto t = Totais(inf))
        return rejeita(t->first, t->second);
    // Held to the end, so checking the number in decide and registering it in guarda are one step.
    // Otherwise two simultaneous posts of the same number could both be accepted.
    std::lock_guard<std::mutex> trava(mutex_);
    // Going through integers makes "001" and "1" the same series. The form
    // "cnpj|model|series|number" must match the prefix built in inutilizacao, which looks numbers
    // up in the same register.
    const QString numero = cnpj + u'|' + QString::number(TextoDe(ide, "mod").toInt()) + u'|' +
                           QString::number(TextoDe(ide, "serie").toInt()) + u'|' +
                           QString::number(TextoDe(ide, "nNF").toLongLong());
    std::pair<int, QString> situacao{100, QStringLiteral("Autorizado o uso da NF-e")};
    QString nProt;
    if (const auto r =
            decide(numero, chave, TextoDe(ide, "cUF").toInt(), QStringLiteral("NF-e"), &situacao, &nProt))
        return rejeita(r->first, r->second);
    const QByteArray prot = Prot(tpAmb, chave, nProt, v.digestValue, situacao.first, situacao.second);
    guarda(numero, chave, nProt, situacao, prot, atraso);
    // By now the note is registered, so consulta finds its protocol even while the receipt says
    // the batch is in process or not found.
    if (porRecibo_) {
        const Recibo r = *porRecibo_;
        porRecibo_.reset();
        // "35" and a 13-digit counter make 15 digits: with sequencia_ going to 2 the receipt is
        // 350000000000002.
        const QString nRec = QStringLiteral("35%1").arg(++sequencia_, 13, 10, QLatin1Char('0'));
        recibos_.insert(nRec, {r, prot});
        return "<retEnviNFe xmlns=\"" + kNs + "\" versao=\"4.00\">" +
               Cabecalho(tpAmb, 103, QStringLiteral("Lote recebido com sucesso")) + "<infRec>" +
               E("nRec", nRec) + E("tMed", QString::number(r.tMed)) + "</infRec></retEnviNFe>";
    }
    return RetLote(tpAmb, 104, QStringLiteral("Lote processado"), prot);
}

// The names of the number and code fields are parameters, so the same checks can serve a document
// that calls them otherwise. `v` is filled before any return, and the caller takes the digest for
// the protocol from it.
std::optional<std::pair<int, QString>>
FakeSefaz::ConfereAssinaturaEChave(const DocumentoXml& doc, const QString& id, xmlNodePtr ide,
                                   const QString& cnpj, const char* numero, const char* codigo,
                                   VerificacaoAssinatura* v) {
    const QString chave = id.mid(3);
    PartesChave p;
    p.cUF = TextoDe(ide, "cUF").toInt();
    // The date is the one written in dhEmi, in that text's own offset, so an emission late on the
    // last day of a month keeps its month.
    p.emissao = QDateTime::fromString(TextoDe(ide, "dhEmi"), Qt::ISODate).date();
    p.documento = cnpj;
    p.modelo = TextoDe(ide, "mod").toInt();
    p.serie = TextoDe(ide, "serie").toInt();
    p.numero = TextoDe(ide, numero).toLongLong();
    p.tpEmis = TextoDe(ide, "tpEmis").toInt();
    p.cNF = TextoDe(ide, codigo);
    const QString cDV = TextoDe(ide, "cDV");
    *v = VerificaAssinatura(doc, id);
    if (!v->valida)
        return std::pair{297, QStringLiteral("Rejeição: Assinatura difere do calculado")};
    if (!ChaveValida(chave))
        return std::pair{236, QStringLiteral("Rejeição: Chave de Acesso com dígito verificador inválido")};
    // MontaChave may throw on parts it cannot use; `montada` then stays empty, differs from the
    // key and gives 502 instead of an HTTP fault.
    QString montada;
    try {
        montada = MontaChave(p);
    } catch (const std::exception&) {
    }
    // cDV is a field of its own in the note, so it is compared separately with the key's last
    // digit.
    if (montada != chave || cDV != chave.right(1))
        return std::pair{502, QStringLiteral("Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à "
                                             "concatenação dos campos correspondentes")};
    // Comparing the first eight digits accepts a certificate of another branch of the same
    // company, since branches differ after them.
    if (CnpjDoCertificado(v->certificado).left(8) != p.documento.left(8))
        return std::pair{
            213,
            QStringLiteral("Rejeição: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital")};
    return std::nullopt;
}

// The caller must hold mutex_. Returns a refusal, or nothing after filling nProt. The protocol is
// 1, the state on two digits, the year on two and a ten-digit counter: state 35 in 2026 with the
// counter at 1 gives 135260000000001.
std::optional<std::pair<int, QString>> FakeSefaz::decide(const QString& numero, const QString& chave, int cUF,
                                                         const QString& documento,
                                                         std::pair<int, QString>* situacao, QString* nProt) {
    // Comes before the duplicate check and registers nothing, so the same number can be sent again
    // afterwards.
    if (rejeicao_) {
        const auto r = *rejeicao_;
        rejeicao_.reset();
        return r;
    }
    // An empty value means the number is free. Resending the same key gives 204 with the protocol
    // already granted; another key under the same number gives 539 naming the registered key.
    if (const QString anterior = numeros_.value(numero); !anterior.isEmpty()) {
        if (anterior == chave)
            return std::pair{
                204,
                QStringLiteral("Rejeição: Duplicidade de %1 [nProt:%2]").arg(documento, nProt_.value(chave))};
        return std::pair{
            539, QStringLiteral("Rejeição: Duplicidade de %1 com diferença na Chave de Acesso [%2:%3]")
                     .arg(documento, documento == u"CT-e" ? QStringLiteral("chCTe") : QStringLiteral("chNFe"),
                          anterior)};
    }
    *nProt = QStringLiteral("1%1%2%3")
                 .arg(cUF, 2, 10, QLatin1Char('0'))
                 .arg(QDate::currentDate().toString(QStringLiteral("yy")))
                 .arg(++sequencia_, 10, 10, QLatin1Char('0'));
    // Reached after the refusals, so a refused document leaves the scripted denial waiting.
    if (denegacao_)
        *situacao = *denegacao_;
    denegacao_.reset();
    return std::nullopt;
}

// The caller must hold mutex_. Number, protocol and status are stored for denied documents too, so
// their numbers count as used; status 100 alone puts the key in autorizadas_.
void FakeSefaz::guarda(const QString& numero, const QString& chave, const QString& nProt,
                       const std::pair<int, QString>& situacao, const QByteArray& prot, int* atraso) {
    numeros_.insert(numero, chave);
    protocolos_.insert(chave, prot);
    nProt_.insert(chave, nProt);
    situacoes_.insert(chave, situacao);
    if (situacao.first == 100)
        autorizadas_ << chave;
    *atraso = atraso_;
    // Delay and lost answer are one-shot scripts that pass here to the document just accepted.
    // conexao acts on them once the handler has returned.
    atraso_ = 0;
    respostaPerdida_ = perdeResposta_;
    perdeResposta_ = false;
}

// Looks the key up in protocolos_, so a refused note is as unknown (217) as one that was not sent.
QByteArray FakeSefaz::consulta(const QByteArray& mensagem) {
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QByteArray tpAmb = TextoDe(m.raiz(), "tpAmb").toUtf8();
    auto ret = [&](int c, const QString& motivo, const QString& chave, const QByteArray& prot) -> QByteArray {
        return "<retConsSitNFe xmlns=\"" + kNs + "\" versao=\"4.00\">" +
               E("tpAmb", QString::fromUtf8(tpAmb)) + E("verAplic", QStringLiteral("FAKE-1.0")) +
               E("cStat", QString::number(c)) + E("xMotivo", motivo) + E("cUF", QStringLiteral("35")) +
               "<dhRecbto>" + Agora() + "</dhRecbto>" + E("chNFe", chave) + prot + "</retConsSitNFe>";
    };
    const QString chave = TextoDe(m.raiz(), "chNFe");
    if (!EsquemaAceita(m, Esquema::ConsSitNFe))
        return ret(215, QStringLiteral("Rejeição: Falha no schema XML"), chave, {});
    std::lock_guard<std::mutex> t(mutex_);
    if (!protocolos_.contains(chave))
        return ret(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), chave, {});
    // Tested before the stored status, which cancelling does not change. The answer carries the
    // authorization and the cancellation event together.
    if (procCancelamento_.contains(chave))
        return ret(101, QStringLiteral("Cancelamento de NF-e homologado"), chave,
                   protocolos_.value(chave) + procCancelamento_.value(chave));
    const auto situacao = situacoes_.value(chave, {100, QStringLiteral("Autorizado o uso da NF-e")});
    return ret(situacao.first, situacao.second, chave, protocolos_.value(chave));
}

// The receipt is kept after it is answered, so asking again gives the same result.
QByteArray FakeSefaz::recibo(const QByteArray& mensagem) {
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QByteArray tpAmb = TextoDe(m.raiz(), "tpAmb").toUtf8();
    const QString nRec = TextoDe(m.raiz(), "nRec");
    auto ret = [&](int c, const QString& motivo, const QByteArray& prot) -> QByteArray {
        return "<retConsReciNFe xmlns=\"" + kNs + "\" versao=\"4.00\">" +
               E("tpAmb", QString::fromUtf8(tpAmb)) + E("verAplic", QStringLiteral("FAKE-1.0")) +
               E("nRec", nRec) + E("cStat", QString::number(c)) + E("xMotivo", motivo) +
               E("cUF", QStringLiteral("35")) + "<dhRecbto>" + Agora() + "</dhRecbto>" + prot +
               "</retConsReciNFe>";
    };
    if (!EsquemaAceita(m, Esquema::ConsReciNFe))
        return ret(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    std::lock_guard<std::mutex> t(mutex_);
    if (!recibos_.contains(nRec) || recibos_[nRec].first.perdeLote)
        return ret(106, QStringLiteral("Lote não localizado"), {});
    // A reference, so that the countdown is stored: with emProcessamento 2 the answers are 105,
    // 105 and then 104.
    auto& pendente = recibos_[nRec];
    if (pendente.first.emProcessamento > 0) {
        --pendente.first.emProcessamento;
        return ret(105, QStringLiteral("Lote em processamento"), {});
    }
    return ret(104, QStringLiteral("Lote processado"), pendente.second);
}

// Handles correction letters and cancellations. Past the schema check the batch answer is 128 even
// for a refused event, whose own status lies inside retEvento.
QByteArray FakeSefaz::evento(const QByteArray& mensagem) {
    const DocumentoXml lote = DocumentoXml::le(mensagem);
    auto retLote = [&](int c, const QString& motivo, const QByteArray& ret) -> QByteArray {
        return "<retEnvEvento xmlns=\"" + kNs + "\" versao=\"1.00\">" +
               E("idLote", TextoDe(lote.raiz(), "idLote")) + E("tpAmb", QStringLiteral("2")) +
               E("verAplic", QStringLiteral("FAKE-1.0")) + E("cOrgao", QStringLiteral("35")) +
               E("cStat", QString::number(c)) + E("xMotivo", motivo) + ret + "</retEnvEvento>";
    };
    xmlNodePtr primeiro = Primeiro(lote.raiz(), "evento");
    // The type is read before validation because it chooses the schema; without an event it is
    // empty and the cancellation schema is applied.
    const QString tipo = primeiro ? TextoDe(Primeiro(primeiro, "infEvento"), "tpEvento") : QString();
    const bool carta = tipo == u"110110";
    if (!EsquemaAceita(lote, carta ? Esquema::EnvCCe : Esquema::EnvEventoCancNFe))
        return retLote(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    // Parsed apart from the batch, because the signature check takes the event as a document of
    // its own.
    const DocumentoXml ev = DocumentoXml::le(BytesDoNo(primeiro));
    xmlNodePtr inf = Primeiro(ev.raiz(), "infEvento");
    const QString chave = TextoDe(inf, "chNFe");
    const QString seq = TextoDe(inf, "nSeqEvento");
    QByteArray registro; // the retEvento of a registered event
    // A non-empty nProt marks the event as registered: it is added to the answer, and the
    // retEvento is kept in `registro` for the cancellation record below.
    auto ret = [&](int c, const QString& motivo, const QString& nProt) -> QByteArray {
        QByteArray r =
            "<retEvento versao=\"1.00\"><infEvento>" + E("tpAmb", TextoDe(inf, "tpAmb")) +
            E("verAplic", QStringLiteral("FAKE-1.0")) + E("cOrgao", QStringLiteral("35")) +
            E("cStat", QString::number(c)) + E("xMotivo", motivo) + E("chNFe", chave) + E("tpEvento", tipo) +
            E("xEvento", carta ? QStringLiteral("Carta de Correcao") : QStringLiteral("Cancelamento")) +
            E("nSeqEvento", seq) + "<dhRegEvento>" + Agora() + "</dhRegEvento>";
        if (!nProt.isEmpty())
            r += E("nProt", nProt);
        r += "</infEvento></retEvento>";
        if (!nProt.isEmpty())
            registro = r;
        return retLote(128, QStringLiteral("Lote de Evento Processado"), r);
    };
    if (!VerificaAssinatura(ev, ValorAtributo(inf, "Id")).valida)
        return ret(297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {});
    std::lock_guard<std::mutex> t(mutex_);
    if (rejeicaoEvento_) {
        const auto r = *rejeicaoEvento_;
        rejeicaoEvento_.reset();
        return ret(r.first, r.second, {});
    }
    if (!protocolos_.contains(chave))
        return ret(494, QStringLiteral("Rejeição: Chave de Acesso inexistente"), {});
    // Uses the counter's next value without advancing it; each branch increments only once the
    // event is accepted, so refusals consume no number.
    const QString nProt = QStringLiteral("1352600%1").arg(sequencia_ + 1, 8, 10, QLatin1Char('0'));
    if (carta) {
        // Repeating a sequence number for the same key is a duplicate, while the next sequence is
        // accepted as a new letter.
        if (cartas_.contains(chave + u'|' + seq))
            return ret(573, QStringLiteral("Rejeição: Duplicidade de evento"), {});
        ++sequencia_;
        cartas_ << chave + u'|' + seq;
        return ret(135, QStringLiteral("Evento registrado e vinculado a NF-e"), nProt);
    }
    // A cancellation has to quote the protocol granted to the note, not just its key.
    if (nProt_.value(chave) != TextoDe(Primeiro(inf, "detEvento"), "nProt"))
        return ret(222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado"), {});
    if (canceladas_.contains(chave))
        return ret(573, QStringLiteral("Rejeição: Duplicidade de evento"), {});
    ++sequencia_;
    canceladas_ << chave;
    // Must run before the insertion below: calling ret is what fills `registro`.
    const QByteArray resposta = foraDePrazo_
                                    ? ret(155, QStringLiteral("Cancelamento homologado fora de prazo"), nProt)
                                    : ret(135, QStringLiteral("Evento registrado e vinculado a NF-e"), nProt);
    // Joins the event as received with its registration. consulta returns this text for the key
    // from now on.
    procCancelamento_.insert(chave, "<procEventoNFe versao=\"1.00\">" + ev.bytes(false) + registro +
                                        "</procEventoNFe>");
    return resposta;
}

// Voids a range of numbers that were not used. The request is checked on its own first, then
// against the registers, and is stored only when nothing in the range is taken.
QByteArray FakeSefaz::inutilizacao(const QByteArray& mensagem) {
    const DocumentoXml m = DocumentoXml::le(mensagem);
    xmlNodePtr inf = Primeiro(m.raiz(), "infInut");
    // `inf` may be null here, as the schema has not been checked yet; the answer to a malformed
    // request still needs a value.
    const QString tpAmb = inf ? TextoDe(inf, "tpAmb") : QStringLiteral("2");
    auto ret = [&](int c, const QString& motivo, const QString& nProt) -> QByteArray {
        QByteArray r = "<retInutNFe xmlns=\"" + kNs + "\" versao=\"4.00\"><infInut>" + E("tpAmb", tpAmb) +
                       E("verAplic", QStringLiteral("FAKE-1.0")) + E("cStat", QString::number(c)) +
                       E("xMotivo", motivo) + E("cUF", inf ? TextoDe(inf, "cUF") : QStringLiteral("35"));
        // The range is echoed only on success, when the schema check guarantees that `inf` is
        // there.
        if (c == 102)
            for (const char* n : {"ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"})
                r += E(n, TextoDe(inf, n));
        r += "<dhRecbto>" + Agora() + "</dhRecbto>";
        if (!nProt.isEmpty())
            r += E("nProt", nProt);
        return r + "</infInut></retInutNFe>";
    };
    if (!EsquemaAceita(m, Esquema::InutNFe))
        return ret(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    if (!VerificaAssinatura(m, ValorAtributo(inf, "Id")).valida)
        return ret(297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {});
    const QString cnpj = TextoDe(inf, "CNPJ");
    const int mod = TextoDe(inf, "mod").toInt();
    const int serie = TextoDe(inf, "serie").toInt();
    const qint64 ini = TextoDe(inf, "nNFIni").toLongLong();
    const qint64 fin = TextoDe(inf, "nNFFin").toLongLong();
    // The Id must repeat the fields with fixed widths: model 65, series 1, numbers 10 to 12 end it
    // in 65001000000010000000012.
    const QString id = QStringLiteral("ID%1%2%3%4%5%6%7")
                           .arg(TextoDe(inf, "cUF"), TextoDe(inf, "ano"), cnpj)
                           .arg(mod, 2, 10, QLatin1Char('0'))
                           .arg(serie, 3, 10, QLatin1Char('0'))
                           .arg(ini, 9, 10, QLatin1Char('0'))
                           .arg(fin, 9, 10, QLatin1Char('0'));
    if (ValorAtributo(inf, "Id") != id)
        return ret(
            502,
            QStringLiteral("Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos "
                           "campos correspondentes"),
            {});
    if (ini > fin)
        return ret(243, QStringLiteral("Rejeição: Número inicial maior que o número final"), {});
    std::lock_guard<std::mutex> t(mutex_);
    if (rejeicaoInutilizacao_) {
        const auto r = *rejeicaoInutilizacao_;
        rejeicaoInutilizacao_.reset();
        return ret(r.first, r.second, {});
    }
    const QString prefixo = cnpj + u'|' + QString::number(mod) + u'|' + QString::number(serie) + u'|';
    // The bound on n keeps a huge range from holding the lock for long: at most 10000 numbers from
    // the start are looked up.
    for (qint64 n = ini; n <= fin && n < ini + 10000; ++n)
        if (numeros_.contains(prefixo + QString::number(n)))
            return ret(241, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"), {});
    // Two ranges overlap when each starts no later than the other ends. With 10 to 15 voided,
    // asking for 15 to 20 is refused and 16 to 20 passes.
    for (const QString& f : std::as_const(inutilizadas_))
        if (f.startsWith(prefixo) && f.section(u'|', 3, 3).toLongLong() <= fin &&
            f.section(u'|', 4, 4).toLongLong() >= ini)
            return ret(
                256,
                QStringLiteral("Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ"),
                {});
    // Fields 3 and 4 of this entry are the bounds the overlap test above reads back.
    inutilizadas_ << prefixo + QString::number(ini) + u'|' + QString::number(fin);
    // Draws on the same counter as authorizations and events.
    const QString nProt = QStringLiteral("1352600%1").arg(++sequencia_, 8, 10, QLatin1Char('0'));
    return ret(102, QStringLiteral("Inutilizacao de numero homologado"), nProt);
}

} // namespace tulvar::test
