/*
 * Carries the NF-e services over SOAP: authorisation, receipt polling, query by key, status,
 * events, distribution of documents and voiding of number ranges. Requests are built as text, sent
 * by chama to the authorizer of a given state and read back through LeResposta and Resultado. An
 * authorisation can end in three ways: a protocol in the direct answer, a receipt polled by
 * aguardaRecibo, or a query by key when the answer was lost. These paths meet in finaliza, which
 * joins document and protocol and writes the file when a folder is configured.
 */
#include "platform/fiscal/WebServiceNFe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/Xml.h"
#include "platform/net/Https.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace tulvar::fiscal {

namespace {

const QByteArray kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

QByteArray Abre(const char* raiz, const char* versao) {
    return QByteArray("<") + raiz + " xmlns=\"" + kNsNFe + "\" versao=\"" + versao + "\">";
}

// Values are escaped here, so only text goes through this helper; ready-made XML such as the
// signed document is joined directly.
QByteArray E(const char* nome, const QString& valor) {
    const QByteArray n(nome);
    return "<" + n + ">" + valor.toHtmlEscaped().toUtf8() + "</" + n + ">";
}

// The authority's answer, read by the one rule (bounded, no document type) from the SOAP body.
DocumentoXml LeResposta(const QByteArray& corpo) {
    return DocumentoXml::le(corpo, TipoXml::Resposta);
}

// The node returned lives in doc, which is why callers keep the parsed answer in a local variable
// instead of passing a temporary.
xmlNodePtr Resultado(const DocumentoXml& doc, const char* raiz) {
    return MensagemDaResposta(doc, kNsNFe, raiz);
}

// Replaces the status, reason and key in r with those of the protocol. Callers store the batch's
// status in cStatLote before this call, or it would be lost.
void LeProtocolo(xmlNodePtr prot, RetornoNFe& r) {
    xmlNodePtr inf = Primeiro(prot, "infProt");
    r.cStat = int(*InteiroDe(inf, "cStat"));
    r.xMotivo = TextoDe(inf, "xMotivo");
    r.chave = TextoDe(inf, "chNFe");
    r.protocolo = TextoDe(inf, "nProt");
    r.digVal = TextoDe(inf, "digVal");
    r.dhRecbto = QDateTime::fromString(TextoDe(inf, "dhRecbto"), Qt::ISODate);
}

} // namespace

// The signed document and the protocol are joined as bytes, so the signed content is not
// rewritten.
QByteArray MontaNfeProc(const QByteArray& nfe, const QByteArray& protNFe) {
    return Abre("nfeProc", "4.00") + nfe + protNFe + "</nfeProc>";
}

ClienteNFe::ClienteNFe(ConfiguracaoNFe configuracao, CertificadoA1 certificado)
    : cfg_(std::move(configuracao)), cert_(std::move(certificado)) {}

// The two forms differ in where the service's namespace stands: on the operation element for the
// distribution, on nfeDadosMsg for the other services.
QByteArray ClienteNFe::Envelope(ServicoNFe servico, const QByteArray& mensagem) {
    // The distribution's message goes one level deeper, inside its operation's element.
    if (servico == ServicoNFe::DistribuicaoDFe)
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
               "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
               "<nfeDistDFeInteresse xmlns=\"" +
               kWsdl + NomeServico(servico).toLatin1() + "\"><nfeDadosMsg>" + mensagem +
               "</nfeDadosMsg></nfeDistDFeInteresse></soap12:Body></soap12:Envelope>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
           "<nfeDadosMsg xmlns=\"" +
           kWsdl + NomeServico(servico).toLatin1() + "\">" + mensagem +
           "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

// The state is a parameter because it is not always the configured one: queries follow the key,
// events the receiving body, and the distribution goes to "AN".
QByteArray ClienteNFe::chama(ServicoNFe servico, const QString& uf, const QByteArray& mensagem) {
    return ChamaSoap(cfg_, cert_, cfg_.enderecos.url(uf, cfg_.modelo, cfg_.tpAmb, servico),
                     NomeServico(servico),
                     kWsdl + NomeServico(servico).toLatin1() + '/' + OperacaoServico(servico).toLatin1(),
                     Envelope(servico, mensagem));
}

// Completes an authorised or denied result with its nfeProc and, when a folder is configured, its
// file. Other results, and calls without the document, come back unchanged, so the query by key
// can also end here.
RetornoNFe ClienteNFe::finaliza(RetornoNFe r, const QByteArray& nfe, const QByteArray& protNFe) {
    if ((!r.autorizada() && !r.denegada()) || nfe.isEmpty())
        return r;
    r.nfeProc = MontaNfeProc(nfe, protNFe);
    if (cfg_.pastaTransmitidas.isEmpty())
        return r;
    // The configured month wins, then the month in which the authority received the document, then
    // today's. A document received in March and handled in April is therefore filed under March
    // unless a month is configured.
    const QString mes = !cfg_.mesTransmitidas.isEmpty() ? cfg_.mesTransmitidas
                        : r.dhRecbto.isValid()          ? r.dhRecbto.toString(QStringLiteral("yyyyMM"))
                                               : QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    QDir d(cfg_.pastaTransmitidas);
    // The document is already authorised at this point, so the error carries its key and protocol:
    // the user must not take a disk failure for a refusal.
    if (!d.mkpath(mes))
        throw Failure(
            QStringLiteral("A pasta %1 não pôde ser criada; a NF-e %2 foi autorizada (protocolo %3).")
                .arg(d.filePath(mes), r.chave, r.protocolo));
    // The file appears under its final name only on commit, so a failed write leaves no partial
    // document and an earlier file of the same key stays intact.
    QSaveFile f(d.filePath(mes + u'/' + r.chave + QStringLiteral("-nfe.xml")));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + r.nfeProc) < 0 || !f.commit())
        throw Failure(
            QStringLiteral("O arquivo da NF-e %1 não pôde ser gravado; ela foi autorizada (protocolo %2).")
                .arg(r.chave, r.protocolo));
    // Set only after the commit, so a path in arquivo means that the file was written.
    r.arquivo = f.fileName();
    return r;
}

// Sends one signed NF-e in a batch of its own and follows it to an outcome. The document goes into
// the batch as given, so it must come without an XML declaration.
RetornoNFe ClienteNFe::autoriza(const QByteArray& nfe, qint64 idLote) {
    const DocumentoXml documento = DocumentoXml::le(nfe);
    const QString id = ValorAtributo(Primeiro(documento.raiz(), "infNFe"), "Id");
    // The Id is "NFe" followed by the key, so dropping three characters leaves the 44 digits.
    const QString chave = id.mid(3);
    // indSinc 1 asks for the result in the same answer; a receipt instead of a protocol is still
    // handled below.
    const QByteArray lote = Abre("enviNFe", "4.00") + E("idLote", QString::number(idLote)) +
                            E("indSinc", QStringLiteral("1")) + nfe + "</enviNFe>";
    // The batch is checked before it leaves: a refused one is never sent.
    ValidaEsquema(DocumentoXml::le(lote), Esquema::EnviNFe);
    QByteArray resposta;
    try {
        resposta = chama(ServicoNFe::Autorizacao, cfg_.uf, lote);
    } catch (const net::FalhaHttps& f) {
        // Only a time-out leads to the query by key; other transport failures go up unchanged.
        if (f.tipo() != net::FalhaHttpsTipo::Tempo)
            throw;
        // The authority may have authorised a document whose answer was lost: ask by key before
        // calling it a failure, and never renumber.
        RetornoNFe c;
        try {
            c = consultaProtocolo(chave, nfe);
        } catch (const Failure& g) {
            throw FalhaTransmissao(
                QStringLiteral("A situação da NF-e %1 é desconhecida: o servidor não respondeu ao "
                               "envio nem à consulta. Consulte-a antes de emiti-la de novo.")
                    .arg(chave),
                g.details());
        }
        // A status other than 217 is a known outcome and is returned as the query gave it. With
        // 217 the authority does not know the key, so the error tells the user that the document
        // can be sent again.
        if (!c.autorizada() && c.cStat != 217)
            return c;
        if (c.cStat == 217)
            throw FalhaTransmissao(
                QStringLiteral("A NF-e %1 não foi autorizada: o servidor não respondeu ao envio e a "
                               "consulta não a encontrou. Ela pode ser enviada de novo.")
                    .arg(chave),
                f.details());
        // Marks an authorisation learnt from the query and not from the sending.
        c.consultadaAposFalha = true;
        return c;
    }
    const DocumentoXml d = LeResposta(resposta);
    xmlNodePtr ret = Resultado(d, "retEnviNFe");
    RetornoNFe r;
    r.cStatLote = int(*InteiroDe(ret, "cStat"));
    r.xMotivoLote = TextoDe(ret, "xMotivo");
    r.chave = chave;
    r.recibo = TextoDe(ret, "infRec/nRec");
    xmlNodePtr prot = Primeiro(ret, "protNFe");
    // Without a protocol there is no result for the document yet: status 103 with a receipt starts
    // the polling, and anything else returns the batch's status as the outcome.
    if (!prot) {
        r.cStat = r.cStatLote;
        r.xMotivo = r.xMotivoLote;
        // The suggested wait is optional in the answer; one second is used when it is missing.
        if (r.cStatLote == 103 && !r.recibo.isEmpty())
            return aguardaRecibo(r, int(InteiroDe(ret, "infRec/tMed", false).value_or(1)), nfe);
        return r;
    }
    LeProtocolo(prot, r);
    // Duplicity of this very key: it was authorised before (an answer lost earlier).
    if (r.cStat == 204) {
        // Passing the document lets the query build the nfeProc and write the file, just as a
        // direct authorisation does.
        RetornoNFe c = consultaProtocolo(chave, nfe);
        if (c.autorizada())
            return c;
    }
    return finaliza(r, nfe, BytesDoNo(prot));
}

// Polls the receipt until the batch is processed or esperaReciboMs has passed. It sleeps in the
// calling thread, which is blocked for the whole wait.
RetornoNFe ClienteNFe::aguardaRecibo(RetornoNFe r, int tMed, const QByteArray& nfe) {
    const QByteArray msg = Abre("consReciNFe", "4.00") + E("tpAmb", QString::number(cfg_.tpAmb)) +
                           E("nRec", r.recibo) + "</consReciNFe>";
    ValidaEsquema(DocumentoXml::le(msg), Esquema::ConsReciNFe);
    // The authority's suggestion is held between 0 and 60 seconds, so a wild value cannot stall
    // the polling: 300 becomes 60000 ms.
    const int passo = std::clamp(tMed, 0, 60) * 1000;
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        // The sleep is cut to what remains of the bound. With a step of 5 s and a bound of 12 s,
        // and ignoring the time of the requests, the sleeps are 5, 5 and 2 s, and a last poll
        // follows.
        QThread::msleep(std::min(passo, std::max(0, cfg_.esperaReciboMs - int(relogio.elapsed()))));
        const DocumentoXml d = LeResposta(chama(ServicoNFe::RetAutorizacao, cfg_.uf, msg));
        xmlNodePtr ret = Resultado(d, "retConsReciNFe");
        const int cStat = int(*InteiroDe(ret, "cStat"));
        if (cStat == 104) {
            xmlNodePtr prot = Primeiro(ret, "protNFe");
            if (!prot)
                throw Failure(
                    QStringLiteral("A autoridade processou o lote %1 sem devolver o protocolo da NF-e %2.")
                        .arg(r.recibo, r.chave));
            // The copy keeps the receipt gathered so far, while LeProtocolo fills in the
            // document's own status and protocol.
            RetornoNFe p = r;
            p.cStatLote = cStat;
            p.xMotivoLote = TextoDe(ret, "xMotivo");
            LeProtocolo(prot, p);
            return finaliza(p, nfe, BytesDoNo(prot));
        }
        // The loop goes on only while the status is 105 and time remains. Any status but 105 and
        // 106 is final and is returned as the outcome.
        if (cStat != 105 || relogio.elapsed() >= cfg_.esperaReciboMs) {
            if (cStat != 105 && cStat != 106) {
                r.cStat = r.cStatLote = cStat;
                r.xMotivo = r.xMotivoLote = TextoDe(ret, "xMotivo");
                return r;
            }
            // 106 (batch not found) or still in processing past the bound: ask by key.
            RetornoNFe c = consultaProtocolo(r.chave, nfe);
            // The query builds a fresh result that knows nothing of the batch, so the receipt is
            // carried over.
            c.recibo = r.recibo;
            return c;
        }
    }
}

// Asks for the situation of one key, which is checked before anything is sent. With the document
// given, an authorised or denied answer is also completed and filed by finaliza.
RetornoNFe ClienteNFe::consultaProtocolo(const QString& chave, const QByteArray& nfe) {
    if (!ChaveValida(chave))
        throw Failure(QStringLiteral("A chave de acesso %1 não é válida.").arg(chave));
    const QByteArray msg = Abre("consSitNFe", "4.00") + E("tpAmb", QString::number(cfg_.tpAmb)) +
                           E("xServ", QStringLiteral("CONSULTAR")) + E("chNFe", chave) + "</consSitNFe>";
    // The query goes to the authorizer of the state in the key.
    const QString uf = SiglaUF(chave.left(2).toInt());
    const DocumentoXml d = LeResposta(chama(ServicoNFe::ConsultaProtocolo, uf.isEmpty() ? cfg_.uf : uf, msg));
    xmlNodePtr ret = Resultado(d, "retConsSitNFe");
    RetornoNFe r;
    r.cStatLote = int(*InteiroDe(ret, "cStat"));
    r.xMotivoLote = TextoDe(ret, "xMotivo");
    r.cStat = r.cStatLote;
    r.xMotivo = r.xMotivoLote;
    r.chave = chave;
    xmlNodePtr prot = Primeiro(ret, "protNFe");
    if (!prot)
        return r;
    // Saved because LeProtocolo overwrites cStat with the protocol's status.
    const int cStatConsulta = r.cStat;
    LeProtocolo(prot, r);
    if (cStatConsulta == 101 || cStatConsulta == 151 || cStatConsulta == 155) {
        // The protocol is the authorisation's; the cancellation comes in its own event.
        r.cStat = cStatConsulta;
        r.xMotivo = r.xMotivoLote;
        for (xmlNodePtr pe : Filhos(ret, "procEventoNFe")) {
            // The cancellation's protocol is in the authority's answer, retEvento, and not in the
            // event that was sent. If several cancellations match, the last one is kept.
            xmlNodePtr re = Primeiro(pe, "retEvento");
            xmlNodePtr inf = re ? Primeiro(re, "infEvento") : nullptr;
            if (!inf || TextoDe(inf, "tpEvento") != u"110111")
                continue;
            r.protocoloCancelamento = TextoDe(inf, "nProt");
            r.procEventoCancelamento = BytesDoNo(pe);
        }
        // Returning before finaliza keeps a cancelled document from being filed again as a
        // transmitted one.
        return r;
    }
    return finaliza(r, nfe, BytesDoNo(prot));
}

StatusServicoNFe ClienteNFe::statusServico() {
    const QByteArray msg = Abre("consStatServ", "4.00") + E("tpAmb", QString::number(cfg_.tpAmb)) +
                           E("cUF", QString::number(CodigoUF(cfg_.uf.trimmed().toUpper()))) +
                           E("xServ", QStringLiteral("STATUS")) + "</consStatServ>";
    const DocumentoXml d = LeResposta(chama(ServicoNFe::StatusServico, cfg_.uf, msg));
    xmlNodePtr ret = Resultado(d, "retConsStatServ");
    StatusServicoNFe s;
    s.cStat = int(*InteiroDe(ret, "cStat"));
    s.xMotivo = TextoDe(ret, "xMotivo");
    s.tMed = int(InteiroDe(ret, "tMed", false).value_or(0));
    return s;
}

// Wraps one signed event in a batch, checks it and sends it to the body named in the event. The
// result has two levels: the batch's status and, in retEvento, the event's own.
RetornoEvento ClienteNFe::enviaEvento(const QByteArray& evento, qint64 idLote) {
    const DocumentoXml ev = DocumentoXml::le(evento);
    const QString chave = TextoDe(Primeiro(ev.raiz(), "infEvento"), "chNFe");
    const QByteArray msg = Abre("envEvento", "1.00") + E("idLote", QString::number(idLote)) +
                           DocumentoXml::le(evento).bytes(false) + "</envEvento>";
    const QString tipo = TextoDe(Primeiro(ev.raiz(), "infEvento"), "tpEvento");
    const int sequenciaEnviada = TextoDe(Primeiro(ev.raiz(), "infEvento"), "nSeqEvento").toInt();
    const int orgao = TextoDe(Primeiro(ev.raiz(), "infEvento"), "cOrgao").toInt();
    // The batch is checked against the schema for its kind of event: 110111 for the cancellation,
    // 110110 for EnvCCe, codes starting with 2102 for EnvConfRecebto, and the general one for the
    // rest.
    ValidaEsquema(DocumentoXml::le(msg), tipo == u"110111"          ? Esquema::EnvEventoCancNFe
                                         : tipo == u"110110"        ? Esquema::EnvCCe
                                         : tipo.startsWith(u"2102") ? Esquema::EnvConfRecebto
                                                                    : Esquema::EnvEvento);
    if (const VerificacaoAssinatura v =
            VerificaAssinatura(ev, ValorAtributo(Primeiro(ev.raiz(), "infEvento"), "Id"));
        !v.valida)
        throw FalhaAssinatura(QStringLiteral("A assinatura do evento não confere: %1").arg(v.motivo));
    // Body 91 is the national environment, "AN"; other codes are states. A code without an
    // abbreviation goes to the configured state.
    const QString uf = orgao == 91 ? QStringLiteral("AN") : SiglaUF(orgao);
    const DocumentoXml d = LeResposta(chama(ServicoNFe::RecepcaoEvento, uf.isEmpty() ? cfg_.uf : uf, msg));
    xmlNodePtr ret = Resultado(d, "retEnvEvento");
    RetornoEvento r;
    r.cStatLote = int(*InteiroDe(ret, "cStat"));
    r.xMotivoLote = TextoDe(ret, "xMotivo");
    // The sequence sent is the default; the answer's own replaces it below when present.
    r.nSeqEvento = sequenciaEnviada;
    xmlNodePtr re = Primeiro(ret, "retEvento");
    // With no retEvento the batch itself was refused: temResultado is not set and the batch's
    // status stands for the event's.
    if (!re) {
        r.cStat = r.cStatLote;
        r.xMotivo = r.xMotivoLote;
        return r;
    }
    xmlNodePtr inf = Primeiro(re, "infEvento");
    r.temResultado = true;
    r.cStat = int(*InteiroDe(inf, "cStat"));
    r.xMotivo = TextoDe(inf, "xMotivo");
    r.protocolo = TextoDe(inf, "nProt");
    r.id = ValorAtributo(inf, "Id");
    r.tpAmb = TextoDe(inf, "tpAmb");
    r.verAplic = TextoDe(inf, "verAplic");
    r.cOrgao = TextoDe(inf, "cOrgao");
    r.chNFe = TextoDe(inf, "chNFe");
    r.tpEvento = TextoDe(inf, "tpEvento");
    r.xEvento = TextoDe(inf, "xEvento");
    // The recipient is identified by CNPJ or CPF; the CPF is taken when there is no CNPJ.
    r.cnpjDest = TextoDe(inf, "CNPJDest").isEmpty() ? TextoDe(inf, "CPFDest") : TextoDe(inf, "CNPJDest");
    r.emailDest = TextoDe(inf, "emailDest");
    r.dhRegEvento = QDateTime::fromString(TextoDe(inf, "dhRegEvento"), Qt::ISODate);
    if (const std::optional<qint64> seq = InteiroDe(inf, "nSeqEvento", false))
        r.nSeqEvento = int(*seq);
    // Only a registered event gets its procEvento, made of the signed event and the answer to it.
    if (r.registrado())
        r.procEvento = Abre("procEventoNFe", "1.00") + ev.bytes(false) + BytesDoNo(re) + "</procEventoNFe>";
    return r;
}

// Both kinds of distribution request end here; the pedido is checked against the schema before it
// is sent.
RetornoDistribuicao ClienteNFe::distribui(const PedidoDistribuicao& p) {
    const QByteArray msg = MontaDistDFeInt(p);
    ValidaEsquema(DocumentoXml::le(msg), Esquema::DistDFeInt);
    // The service lives in the national environment only.
    const DocumentoXml d = LeResposta(chama(ServicoNFe::DistribuicaoDFe, QStringLiteral("AN"), msg));
    return LeRetornoDistribuicao(Resultado(d, "retDistDFeInt"));
}

RetornoDistribuicao ClienteNFe::distribuicao(int cUFAutor, const QString& cnpj, const QString& ultNSU) {
    // Asks by sequence: the last field, the access key, is left empty.
    return distribui({cfg_.tpAmb, cUFAutor, cnpj, ultNSU, {}});
}

RetornoDistribuicao ClienteNFe::distribuicaoPorChave(int cUFAutor, const QString& cnpj,
                                                     const QString& chave) {
    // Asks for one document by its key: the ultNSU field is left empty instead.
    return distribui({cfg_.tpAmb, cUFAutor, cnpj, {}, chave});
}

// Unlike an event, which arrives signed, the request is signed here with the client's own
// certificate.
RetornoInutilizacao ClienteNFe::inutiliza(const InutilizacaoNFe& i) {
    const DocumentoXml pedido = AssinaInutilizacao(i, cert_);
    ValidaEsquema(pedido, Esquema::InutNFe);
    // The same text is sent and stored in procInut, so the record holds the request that the
    // authority answered.
    const QByteArray msg = pedido.bytes(false);
    const QString uf = SiglaUF(i.cUF);
    const DocumentoXml d = LeResposta(chama(ServicoNFe::Inutilizacao, uf.isEmpty() ? cfg_.uf : uf, msg));
    xmlNodePtr ret = Resultado(d, "retInutNFe");
    // Status and protocol are inside infInut, while the whole retInutNFe is kept in retorno,
    // whatever the outcome.
    xmlNodePtr inf = Primeiro(ret, "infInut");
    RetornoInutilizacao r;
    r.cStat = int(*InteiroDe(inf, "cStat"));
    r.xMotivo = TextoDe(inf, "xMotivo");
    r.protocolo = TextoDe(inf, "nProt");
    r.dhRecbto = QDateTime::fromString(TextoDe(inf, "dhRecbto"), Qt::ISODate);
    r.retorno = BytesDoNo(ret);
    // A refused request still returns its status and the raw answer, but no procInut.
    if (r.homologada())
        r.procInut = Abre("procInutNFe", "4.00") + msg + r.retorno + "</procInutNFe>";
    return r;
}

} // namespace tulvar::fiscal
