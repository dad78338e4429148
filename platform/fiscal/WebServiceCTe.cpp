/*
 * Talks to the CT-e authority: builds the requests as text, sends them through the shared SOAP
 * transport and turns the answers into result structs. What is sent is first checked against its
 * schema; then chama finds the address and wraps the message, and Resultado picks the expected
 * element out of the parsed answer. The reception falls back on the query by key when the outcome
 * of a sending is in doubt, and both read the protocol through LeProtocolo. The client holds its
 * own configuration, so the address table must be filled before the client is built.
 */
#include "platform/fiscal/WebServiceCTe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/CTe.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/net/Https.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace tulvar::fiscal {

namespace {

const QByteArray kWsdlCTe = "http://www.portalfiscal.inf.br/cte/wsdl/";

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QByteArray Abre(const char* raiz) {
    return QByteArray("<") + raiz + " xmlns=\"" + kNsCTe + "\" versao=\"4.00\">";
}

// The value is escaped, so an ampersand in a free text such as the justification becomes an entity
// and cannot break the XML. The element name goes in as given.
QByteArray E(const char* nome, const QString& valor) {
    const QByteArray n(nome);
    return "<" + n + ">" + valor.toHtmlEscaped().toUtf8() + "</" + n + ">";
}

// Only the state is normalised here; the service must arrive already trimmed. The state " sp",
// environment 2 and CTeConsultaV4 give "SP|2|CTeConsultaV4". Writers and readers of the table both
// go through this function, so their keys agree.
QString Chave(const QString& uf, int tpAmb, const QString& servico) {
    return uf.trimmed().toUpper() + u'|' + QString::number(tpAmb) + u'|' + servico;
}

xmlNodePtr Resultado(const DocumentoXml& doc, const char* raiz) {
    return MensagemDaResposta(doc, kNsCTe, raiz);
}

// Overwrites the status, reason and key in r with the protocol's own, so callers save the
// message's status beforehand and compare the key afterwards.
void LeProtocolo(xmlNodePtr prot, RetornoCTe& r) {
    xmlNodePtr inf = Primeiro(prot, "infProt");
    if (!inf)
        throw Failure(S("A resposta da SEFAZ traz um protocolo sem infProt."));
    r.cStat = int(*InteiroDe(inf, "cStat"));
    r.xMotivo = TextoDe(inf, "xMotivo");
    r.chave = TextoDe(inf, "chCTe");
    r.protocolo = TextoDe(inf, "nProt");
    r.dhRecbto = QDateTime::fromString(TextoDe(inf, "dhRecbto"), Qt::ISODate);
}

// The signed document without its declaration, as it goes inside the cteProc.
QByteArray SemDeclaracao(const QByteArray& xml) {
    // An XML declaration may stand only at the very start of a document, so it has to go before
    // the text is nested in another element. Text without one is only trimmed, so a second pass
    // changes nothing.
    const QByteArray t = xml.trimmed();
    if (!t.startsWith("<?xml"))
        return t;
    const qsizetype fim = t.indexOf("?>");
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}

// An answer about another CT-e than the one asked for is no answer about this one.
void ConfereChave(const RetornoCTe& r, const QString& chave) {
    // An answer that names no key passes; the callers then put the key they asked for into the
    // result.
    if (!r.chave.isEmpty() && r.chave != chave)
        throw Failure(S("A resposta da SEFAZ é da chave %1, não da chave %2 enviada.").arg(r.chave, chave));
}

} // namespace

// The name is used as the last part of the address key, the end of the SOAP namespace and the
// suffix of the kept files, so a change here reaches all three.
QString NomeServicoCTe(ServicoCTe s) {
    switch (s) {
    case ServicoCTe::RecepcaoSinc:
        return S("CTeRecepcaoSincV4");
    case ServicoCTe::Consulta:
        return S("CTeConsultaV4");
    case ServicoCTe::RecepcaoEvento:
        return S("CTeRecepcaoEventoV4");
    case ServicoCTe::StatusServico:
        return S("CTeStatusServicoV4");
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new service is not handled above.
    return {};
}

QString OperacaoServicoCTe(ServicoCTe s) {
    switch (s) {
    case ServicoCTe::RecepcaoSinc:
        return S("cteRecepcao");
    case ServicoCTe::Consulta:
        return S("cteConsultaCT");
    case ServicoCTe::RecepcaoEvento:
        return S("cteRecepcaoEvento");
    case ServicoCTe::StatusServico:
        return S("cteStatusServicoCT");
    }
    return {};
}

// An empty folder name or a file that cannot be opened gives an empty table instead of an error;
// the lack shows only when url() is asked for an address.
EnderecosCTe EnderecosCTe::daInstalacao(const QString& pasta) {
    EnderecosCTe e;
    if (pasta.isEmpty())
        return e;
    QFile f(QDir(pasta).filePath(QLatin1String(kArquivoEnderecosCTe)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return e;
    QTextStream in(&f);
    // The first line is dropped without being looked at, so the table must keep its header.
    in.readLine();
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(u',');
        // Blank lines, short rows and rows without an address are skipped. A later row for the
        // same key replaces the earlier one.
        if (c.size() >= 4 && !c.at(3).trimmed().isEmpty())
            e.urls_.insert(Chave(c.at(0), c.at(1).trimmed().toInt(), c.at(2).trimmed()), c.at(3).trimmed());
    }
    return e;
}

void EnderecosCTe::define(const QString& uf, int tpAmb, ServicoCTe servico, const QString& url) {
    urls_.insert(Chave(uf, tpAmb, NomeServicoCTe(servico)), url);
}

void EnderecosCTe::defineBase(const QString& uf, int tpAmb, const QString& base) {
    // The slash is added here, so the base comes without one at its end: a base B gives
    // B/CTeConsultaV4 for the query. A later define() for one service replaces just that entry.
    for (ServicoCTe s : {ServicoCTe::RecepcaoSinc, ServicoCTe::Consulta, ServicoCTe::RecepcaoEvento,
                         ServicoCTe::StatusServico})
        define(uf, tpAmb, s, base + u'/' + NomeServicoCTe(s));
}

QString EnderecosCTe::url(const QString& uf, int tpAmb, ServicoCTe servico) const {
    const QString u = urls_.value(Chave(uf, tpAmb, NomeServicoCTe(servico)));
    // The value is empty for a missing key, and an empty address set through define() is refused
    // in the same way.
    if (u.isEmpty())
        throw Failure(S("Não há endereço do serviço %1 do CT-e para %2 (%3): informe-o em %4 na pasta do "
                        "programa.")
                          .arg(NomeServicoCTe(servico), uf.trimmed().toUpper(),
                               tpAmb == 1 ? S("produção") : S("homologação"),
                               QLatin1String(kArquivoEnderecosCTe)));
    return u;
}

// The parts are joined as bytes, not parsed and written again, so the signed content stays exactly
// as it was signed.
QByteArray MontaCteProc(const QByteArray& cte, const QByteArray& protCTe) {
    return Abre("cteProc") + SemDeclaracao(cte) + protCTe + "</cteProc>";
}

QByteArray AssinaCancelamentoCTe(const EventoCancelamento& e, const CertificadoA1& certificado) {
    const QString seq = QString::number(e.nSeqEvento);
    // The sequence is padded to three digits in the Id but not in nSeqEvento: sequence 1 gives
    // "001" here and "1" there. With a key of 44 digits the Id has 8 + 44 + 3 = 55 characters.
    const QString id = S("ID110111") + e.chave + seq.rightJustified(3, u'0');
    DocumentoXml d = DocumentoXml::le(
        Abre("eventoCTe") + "<infEvento Id=\"" + id.toUtf8() + "\">" + E("cOrgao", e.chave.left(2)) +
        E("tpAmb", QString::number(e.tpAmb)) + E("CNPJ", SoDigitos(e.cnpj)) + E("chCTe", e.chave) +
        E("dhEvento", DataHoraFiscal(e.dhEvento)) + E("tpEvento", S("110111")) + E("nSeqEvento", seq) +
        "<detEvento versaoEvento=\"4.00\"><evCancCTe>" + E("descEvento", S("Cancelamento")) +
        E("nProt", e.protocolo) + E("xJust", TextoFiscal(e.justificativa)) +
        "</evCancCTe></detEvento></infEvento></eventoCTe>");
    // The signature refers to the element by this Id, so it must be the same string written in the
    // infEvento attribute above.
    AssinaXml(d, id, certificado);
    return d.bytes(false);
}

ClienteCTe::ClienteCTe(ConfiguracaoCTe configuracao, CertificadoA1 certificado)
    : cfg_(std::move(configuracao)), cert_(std::move(certificado)) {}

QByteArray ClienteCTe::Envelope(ServicoCTe servico, const QByteArray& mensagem) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
           "<cteDadosMsg xmlns=\"" +
           kWsdlCTe + NomeServicoCTe(servico).toLatin1() + "\">" + mensagem +
           "</cteDadosMsg></soap12:Body></soap12:Envelope>";
}

QByteArray ClienteCTe::chama(ServicoCTe servico, const QByteArray& mensagem) {
    // The address first: a missing one refuses before anything is sent.
    const QString url = cfg_.enderecos.url(cfg_.uf, cfg_.tpAmb, servico);
    // The action is the service's namespace, a slash and the operation, ending for the query in
    // "CTeConsultaV4/cteConsultaCT". The namespace must match the one Envelope puts on
    // cteDadosMsg.
    return ChamaSoap(cfg_, cert_, url, NomeServicoCTe(servico),
                     kWsdlCTe + NomeServicoCTe(servico).toLatin1() + '/' +
                         OperacaoServicoCTe(servico).toLatin1(),
                     Envelope(servico, mensagem));
}

// Local checks come first, in the order root element, schema and signature, so a document that
// fails one of them never reaches the network.
RetornoCTe ClienteCTe::recepcao(const QByteArray& cte) {
    const DocumentoXml documento = DocumentoXml::le(cte);
    if (!EhElemento(documento.raiz(), kNsCTe, "CTe"))
        throw Failure(S("O documento a transmitir não é um CT-e."));
    // The Id is a three-letter prefix followed by the access key; mid(3) leaves the key that the
    // answers are compared with.
    const QString chave = ValorAtributo(Primeiro(documento.raiz(), "infCte"), "Id").mid(3);
    ValidaEsquema(documento, Esquema::CTe);
    if (const VerificacaoAssinatura v = VerificaAssinatura(documento, IdCTe(chave)); !v.valida)
        throw FalhaAssinatura(S("A assinatura do CT-e não confere: %1").arg(v.motivo));
    // The same text without declaration is sent and later placed in the cteProc, so the stored
    // document is the one the authority received.
    const QByteArray assinado = SemDeclaracao(cte);
    QByteArray resposta;
    try {
        resposta = chama(ServicoCTe::RecepcaoSinc, CompactaDocZip(assinado));
    } catch (const net::FalhaHttps& f) {
        // A TLS failure goes up unchanged: the query would use the same trusted roots and client
        // certificate, so asking by key would not help.
        if (f.tipo() == net::FalhaHttpsTipo::Tls)
            throw;
        // The authority may have authorised a CT-e whose answer was lost: ask by key before
        // calling it a failure, so that it is never sent twice.
        RetornoCTe c;
        try {
            c = consulta(chave, assinado);
        } catch (const Failure& g) {
            // Neither call gave an outcome, so the error keeps both messages as details and the
            // state of the CT-e is reported as unknown.
            throw FalhaTransmissao(S("A SEFAZ não respondeu ao envio do CT-e nem à consulta: a situação "
                                     "dele é desconhecida. Transmita-o de novo mais tarde."),
                                   f.message() + u'\n' + g.message());
        }
        if (!c.autorizado() && !c.denegado())
            throw FalhaTransmissao(S("A SEFAZ não respondeu ao envio do CT-e, e a consulta não o encontrou "
                                     "autorizado (%1 - %2). Ele pode ser transmitido de novo.")
                                       .arg(c.cStat)
                                       .arg(c.xMotivo.trimmed()),
                                   f.message());
        // Tells the caller that this result comes from the query and not from the reception's own
        // answer.
        c.consultadaAposFalha = true;
        return c;
    }
    const DocumentoXml d = DocumentoXml::le(resposta, TipoXml::Resposta);
    xmlNodePtr ret = Resultado(d, "retCTe");
    RetornoCTe r;
    // The message's status is kept apart because LeProtocolo later fills cStat with the status of
    // the document itself.
    r.cStatMensagem = int(*InteiroDe(ret, "cStat"));
    r.xMotivoMensagem = TextoDe(ret, "xMotivo");
    r.chave = chave;
    xmlNodePtr prot = Primeiro(ret, "protCTe");
    // Without a protocol the message was refused as a whole, and its own status becomes the
    // result.
    if (!prot) {
        r.cStat = r.cStatMensagem;
        r.xMotivo = r.xMotivoMensagem;
        return r;
    }
    LeProtocolo(prot, r);
    ConfereChave(r, chave);
    r.chave = chave;
    // Duplicity of this very key: it was authorised before (an answer lost earlier, or another
    // station): the query tells its outcome.
    if (r.cStat == 204) {
        // The signed document goes along so that the query can build the cteProc. If the query
        // finds it neither authorised nor denied, the 204 answer stands and is returned below.
        RetornoCTe c = consulta(chave, assinado);
        if (c.autorizado() || c.denegado())
            return c;
    }
    if (r.autorizado() || r.denegado()) {
        r.protCTe = BytesDoNo(prot);
        r.cteProc = MontaCteProc(assinado, r.protCTe);
    }
    return r;
}

// Asks for the situation of one key. The signed document is needed only to build the cteProc;
// without it the result carries just statuses and protocol data.
RetornoCTe ClienteCTe::consulta(const QString& chave, const QByteArray& cte) {
    if (!ChaveValida(chave))
        throw Failure(S("A chave de acesso %1 não é válida.").arg(chave));
    const QByteArray msg = Abre("consSitCTe") + E("tpAmb", QString::number(cfg_.tpAmb)) +
                           E("xServ", S("CONSULTAR")) + E("chCTe", chave) + "</consSitCTe>";
    ValidaEsquema(DocumentoXml::le(msg), Esquema::ConsSitCTe);
    const DocumentoXml d = DocumentoXml::le(chama(ServicoCTe::Consulta, msg), TipoXml::Resposta);
    xmlNodePtr ret = Resultado(d, "retConsSitCTe");
    RetornoCTe r;
    r.cStatMensagem = int(*InteiroDe(ret, "cStat"));
    r.xMotivoMensagem = TextoDe(ret, "xMotivo");
    // The message's status is the outcome until a protocol is found, which covers a key the
    // authority does not know.
    r.cStat = r.cStatMensagem;
    r.xMotivo = r.xMotivoMensagem;
    r.chave = chave;
    xmlNodePtr prot = Primeiro(ret, "protCTe");
    if (!prot)
        return r;
    LeProtocolo(prot, r);
    ConfereChave(r, chave);
    r.chave = chave;
    // LeProtocolo has just put the authorisation's status in cStat. With message 101 and protocol
    // 100, leaving it so would make autorizado() true for a cancelled CT-e; putting 101 back makes
    // cancelado() true instead.
    if (r.cStatMensagem == 101 || r.cStatMensagem == 155) {
        // The protocol is the authorisation's; the cancellation comes in its own event.
        r.cStat = r.cStatMensagem;
        r.xMotivo = r.xMotivoMensagem;
        for (xmlNodePtr pe : Filhos(ret, "procEventoCTe")) {
            // The event and its answer both have an infEvento, so the search goes through
            // retEventoCTe first: the cancellation's protocol is in the answer. If several
            // cancellations match, the last one is kept.
            xmlNodePtr inf = Descendente(pe, kNsCTe, "retEventoCTe");
            inf = inf ? Primeiro(inf, "infEvento") : nullptr;
            if (inf && TextoDe(inf, "tpEvento") == u"110111") {
                r.protocoloCancelamento = TextoDe(inf, "nProt");
                r.procEventoCancelamento = BytesDoNo(pe);
            }
        }
        // A cancelled CT-e returns here, without protCTe or cteProc.
        return r;
    }
    if ((r.autorizado() || r.denegado()) && !cte.isEmpty()) {
        r.protCTe = BytesDoNo(prot);
        r.cteProc = MontaCteProc(cte, r.protCTe);
    }
    return r;
}

// Takes an event that is already signed and checks its schema, its cancellation detail and its
// signature before sending it.
RetornoEvento ClienteCTe::enviaEvento(const QByteArray& evento) {
    const DocumentoXml ev = DocumentoXml::le(evento);
    ValidaEsquema(ev, Esquema::EventoCTe);
    xmlNodePtr inf = Primeiro(ev.raiz(), "infEvento");
    const QString tipo = TextoDe(inf, "tpEvento");
    if (tipo == u"110111") {
        // The detail is left unchecked by the event's own schema.
        xmlNodePtr det = Primeiro(Primeiro(inf, "detEvento"), "evCancCTe");
        if (!det)
            throw Failure(S("O evento de cancelamento não traz evCancCTe."));
        // The detail is cut out and parsed as a document of its own, so that its own schema can be
        // applied to it.
        ValidaEsquema(DocumentoXml::le(BytesDoNo(det)), Esquema::EvCancCTe);
    }
    if (const VerificacaoAssinatura v = VerificaAssinatura(ev, ValorAtributo(inf, "Id")); !v.valida)
        throw FalhaAssinatura(S("A assinatura do evento não confere: %1").arg(v.motivo));
    const QByteArray msg = ev.bytes(false);
    const DocumentoXml d = DocumentoXml::le(chama(ServicoCTe::RecepcaoEvento, msg), TipoXml::Resposta);
    xmlNodePtr ret = Resultado(d, "retEventoCTe");
    xmlNodePtr ri = Primeiro(ret, "infEvento");
    if (!ri)
        throw Failure(S("A resposta da SEFAZ ao evento não traz infEvento."));
    RetornoEvento r;
    r.temResultado = true;
    // There is no batch around a CT-e event, so the event's status also fills the batch fields of
    // the shared result struct.
    r.cStat = r.cStatLote = int(*InteiroDe(ri, "cStat"));
    r.xMotivo = r.xMotivoLote = TextoDe(ri, "xMotivo");
    r.protocolo = TextoDe(ri, "nProt");
    r.id = ValorAtributo(ri, "Id");
    r.tpAmb = TextoDe(ri, "tpAmb");
    r.verAplic = TextoDe(ri, "verAplic");
    r.cOrgao = TextoDe(ri, "cOrgao");
    r.chNFe = TextoDe(ri, "chCTe");
    r.tpEvento = TextoDe(ri, "tpEvento");
    r.xEvento = TextoDe(ri, "xEvento");
    r.dhRegEvento = QDateTime::fromString(TextoDe(ri, "dhRegEvento"), Qt::ISODate);
    // The sequence may be missing in the answer; the one sent is then used. This reads inf, a node
    // of ev, which is why ev must still be alive here.
    r.nSeqEvento = int(InteiroDe(ri, "nSeqEvento", false).value_or(TextoDe(inf, "nSeqEvento").toInt()));
    if (!r.chNFe.isEmpty() && r.chNFe != TextoDe(inf, "chCTe"))
        throw Failure(S("A resposta da SEFAZ ao evento é da chave %1, não da chave %2 enviada.")
                          .arg(r.chNFe, TextoDe(inf, "chCTe")));
    // The stored event joins the very text that was sent with the authority's answer, and is left
    // empty when the event was not registered.
    if (r.registrado())
        r.procEvento = Abre("procEventoCTe") + msg + BytesDoNo(ret) + "</procEventoCTe>";
    return r;
}

StatusServicoNFe ClienteCTe::statusServico() {
    // The state goes as its numeric code, 35 for SP, taken from the configured abbreviation after
    // trimming and upper-casing.
    const QByteArray msg = Abre("consStatServCTe") + E("tpAmb", QString::number(cfg_.tpAmb)) +
                           E("cUF", QString::number(CodigoUF(cfg_.uf.trimmed().toUpper()))) +
                           E("xServ", S("STATUS")) + "</consStatServCTe>";
    ValidaEsquema(DocumentoXml::le(msg), Esquema::ConsStatServCTe);
    const DocumentoXml d = DocumentoXml::le(chama(ServicoCTe::StatusServico, msg), TipoXml::Resposta);
    xmlNodePtr ret = Resultado(d, "retConsStatServCTe");
    StatusServicoNFe s;
    s.cStat = int(*InteiroDe(ret, "cStat"));
    s.xMotivo = TextoDe(ret, "xMotivo");
    // The average time is optional in the answer and counts as 0 when it is missing.
    s.tMed = int(InteiroDe(ret, "tMed", false).value_or(0));
    return s;
}

} // namespace tulvar::fiscal
