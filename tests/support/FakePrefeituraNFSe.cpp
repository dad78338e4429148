/*
 * Plays the municipal service over the HTTPS test server: a posted SOAP envelope is unwrapped, the
 * inner message parsed and its signatures checked, and a batch or cancellation recorded and
 * answered. Tests script one answer with proxima and later read what was recorded. The server runs
 * the handler while the test calls the accessors, so the script and both lists are touched under
 * m_.
 */
#include "tests/support/FakePrefeituraNFSe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/NFSe.h"
#include "platform/fiscal/Xml.h"

namespace tulvar::test {

namespace {

const char* kNsWsdl = "http://nfse.abrasf.org.br";

// The answer travels as escaped text inside outputXML, not as child elements, so the client has to
// parse twice, just as Atende does with the request.
QByteArray Envelope(const char* operacao, const QByteArray& resposta) {
    const QByteArray op(operacao);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><" +
           op + "Response xmlns=\"" + kNsWsdl + "\"><outputXML>" +
           QString::fromUtf8(resposta).toHtmlEscaped().toUtf8() + "</outputXML></" + op +
           "Response></soapenv:Body></soapenv:Envelope>";
}

// `raiz` names the answer element, so batches and cancellations share one refusal layout.
QByteArray Recusa(const char* raiz, const char* codigo, const char* mensagem) {
    return "<" + QByteArray(raiz) + " xmlns=\"" + fiscal::kNsAbrasf +
           "\"><ListaMensagemRetorno><MensagemRetorno><Codigo>" + codigo + "</Codigo><Mensagem>" + mensagem +
           "</Mensagem><Correcao>Verifique o RPS</Correcao></MensagemRetorno></ListaMensagemRetorno></" +
           raiz + ">";
}

} // namespace

// The handler captures this and uses m_, proxima_ and the lists. servidor_ is declared after them,
// so they exist before the server starts and outlive it on destruction.
FakePrefeituraNFSe::FakePrefeituraNFSe(const CertificadosTeste& certificados)
    : servidor_(std::make_unique<ServidorHttpsTeste>(
          certificados, [this](const PedidoHttpTeste& p) { return Atende(p); })) {}

FakePrefeituraNFSe::~FakePrefeituraNFSe() = default;

QString FakePrefeituraNFSe::url() const {
    return servidor_->base() + QStringLiteral("/nfse/ws");
}

void FakePrefeituraNFSe::proxima(Resposta r) {
    std::lock_guard l(m_);
    proxima_ = r;
}

QList<FakePrefeituraNFSe::Lote> FakePrefeituraNFSe::lotes() const {
    std::lock_guard l(m_);
    return lotes_;
}

QList<QString> FakePrefeituraNFSe::cancelamentos() const {
    std::lock_guard l(m_);
    return cancelamentos_;
}

QString FakePrefeituraNFSe::Protocolo(qint64 lote) {
    return QStringLiteral("PROT%1").arg(lote);
}

// Runs once per request. Anything that fails to parse, or whose root is neither a batch nor a
// cancellation, falls through to the plain 500 at the end.
RespostaHttpTeste FakePrefeituraNFSe::Atende(const PedidoHttpTeste& p) {
    using namespace fiscal;
    Resposta modo;
    {
        // Taking the script and restoring the default under one lock makes it apply to a single
        // request, whichever operation that turns out to be.
        std::lock_guard l(m_);
        modo = proxima_;
        proxima_ = Resposta::Protocolo;
    }
    RespostaHttpTeste r;
    r.tipo = "text/xml; charset=utf-8";
    // Leaves before the body is read, so a silenced batch does not show up in lotes().
    if (modo == Resposta::Silencio) {
        r.silencio = true;
        return r;
    }
    try {
        const DocumentoXml envelope = DocumentoXml::le(p.corpo, TipoXml::Resposta);
        // nfseDadosMsg holds the message as text, hence the second parse.
        const QByteArray dados = Texto(Descendente(envelope.raiz(), kNsWsdl, "nfseDadosMsg")).toUtf8();
        const DocumentoXml msg = DocumentoXml::le(dados, TipoXml::Documento);
        if (EhElemento(msg.raiz(), kNsAbrasf, "EnviarLoteRpsEnvio")) {
            Lote lote;
            xmlNodePtr l = Primeiro(msg.raiz(), "LoteRps");
            lote.numero = InteiroDe(l, "NumeroLote").value_or(0);
            // Starts true and one bad RPS turns it false; motivo keeps the reason of the last one
            // that failed.
            lote.assinaturaValida = true;
            for (xmlNodePtr rps : Filhos(Primeiro(l, "ListaRps"), "Rps")) {
                xmlNodePtr inf = Primeiro(rps, "InfDeclaracaoPrestacaoServico");
                lote.rps << InteiroDe(Primeiro(inf, "Rps"), "IdentificacaoRps/Numero").value_or(0);
                // Each RPS is verified as a document of its own, against the Id of its
                // declaration.
                const auto v = VerificaAssinatura(DocumentoXml::le(BytesDoNo(rps)), ValorAtributo(inf, "Id"));
                if (!v.valida) {
                    lote.assinaturaValida = false;
                    lote.motivo = v.motivo;
                }
            }
            {
                // Recorded before the answer is chosen, so refused batches are listed too.
                std::lock_guard g(m_);
                lotes_ << lote;
            }
            if (!lote.assinaturaValida)
                r.corpo = Envelope("RecepcionarLoteRps", Recusa("EnviarLoteRpsResposta", "E160",
                                                                "Assinatura digital do RPS invalida"));
            else if (modo == Resposta::Rejeicao)
                r.corpo = Envelope("RecepcionarLoteRps",
                                   Recusa("EnviarLoteRpsResposta", "E10", "RPS ja informado"));
            else {
                QByteArray resposta = "<EnviarLoteRpsResposta xmlns=\"" + QByteArray(kNsAbrasf) +
                                      "\"><NumeroLote>" + QByteArray::number(lote.numero) +
                                      "</NumeroLote><DataRecebimento>2026-12-19T10:00:00</DataRecebimento>";
                // Without the Protocolo element the batch still reads as received: number and date
                // are there.
                if (modo != Resposta::SemProtocolo)
                    resposta += "<Protocolo>" + Protocolo(lote.numero).toUtf8() + "</Protocolo>";
                r.corpo = Envelope("RecepcionarLoteRps", resposta + "</EnviarLoteRpsResposta>");
            }
            return r;
        }
        if (EhElemento(msg.raiz(), kNsAbrasf, "CancelarNfseEnvio")) {
            xmlNodePtr pedido = Primeiro(msg.raiz(), "Pedido");
            xmlNodePtr inf = Primeiro(pedido, "InfPedidoCancelamento");
            const auto v = VerificaAssinatura(msg, ValorAtributo(inf, "Id"));
            // A bad signature and a scripted rejection give the same E79, and neither is recorded.
            if (!v.valida || modo == Resposta::Rejeicao) {
                r.corpo =
                    Envelope("CancelarNfse", Recusa("CancelarNfseResposta", "E79", "NFS-e ja cancelada"));
                return r;
            }
            {
                std::lock_guard g(m_);
                // NFS-e number and cancellation code, such as "15:2".
                cancelamentos_ << TextoDe(inf, "IdentificacaoNfse/Numero") + QLatin1Char(':') +
                                      TextoDe(inf, "CodigoCancelamento");
            }
            r.corpo =
                Envelope("CancelarNfse", "<CancelarNfseResposta xmlns=\"" + QByteArray(kNsAbrasf) +
                                             "\"><RetCancelamento><NfseCancelamento><Confirmacao><DataHora>"
                                             "2026-12-19T10:05:00</DataHora></Confirmacao></NfseCancelamento>"
                                             "</RetCancelamento></CancelarNfseResposta>");
            return r;
        }
    } catch (const std::exception&) {
    }
    r.status = 500;
    r.corpo = "erro";
    return r;
}

} // namespace tulvar::test
