// The fake authority's CT-e 4.00 services: the synchronous reception of one CT-e (gzipped, in
// base64), the query by key, the event reception (the cancellation) and the service status.
// They share the NF-e fake's scripts (rejection, denial, silence, a lost answer, the event's
// rejection and the out-of-time cancellation, the paused service) and what it keeps.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/CTe.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/Xml.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/RespostaSefazTeste.h"

#include <QDateTime>
#include <QHash>

#include <stdexcept>

namespace tulvar::test {

using namespace tulvar::fiscal;

namespace {

// Namespace written on the answers built here and required of the root of a received CT-e; a
// document in another namespace is refused with 215.
const QByteArray kNs = "http://www.portalfiscal.inf.br/cte";
// Ends in a slash because the service name is appended directly, giving both the action and the
// namespace of the service's data element.
const QByteArray kWsdl = "http://www.portalfiscal.inf.br/cte/wsdl/";

using resposta_sefaz::Agora;
using resposta_sefaz::E;

// `mensagem` goes in as it is, so it has to be well-formed XML without a declaration of its own.
QByteArray Envelope(const QString& servico, const QString& operacao, const QByteArray& mensagem) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
           operacao.toUtf8() + "Result xmlns=\"" + kWsdl + servico.toUtf8() + "\">" + mensagem + "</" +
           operacao.toUtf8() + "Result></soap:Body></soap:Envelope>";
}

// `prot` is appended last and as it is; left empty, the answer carries no protocol at all, as when
// the document could not even be unpacked.
QByteArray RetCTe(const QString& tpAmb, int cStat, const QString& xMotivo, const QByteArray& prot = {}) {
    return "<retCTe xmlns=\"" + kNs + "\" versao=\"4.00\">" + E("tpAmb", tpAmb) +
           E("cUF", QStringLiteral("35")) + E("verAplic", QStringLiteral("FAKE-CTE")) +
           E("cStat", QString::number(cStat)) + E("xMotivo", xMotivo) + prot + "</retCTe>";
}

QByteArray Prot(const QString& tpAmb, const QString& chave, const QString& nProt, const QString& digVal,
                int cStat, const QString& xMotivo) {
    return resposta_sefaz::Prot("CTe", QStringLiteral("FAKE-CTE"), tpAmb, chave, nProt, digVal, cStat,
                                xMotivo);
}

} // namespace

// A breach of the SOAP contract (service, content type, envelope, data element) throws, while a
// message that arrives properly but fails a rule is answered with a cStat inside a normal
// envelope.
QByteArray FakeSefaz::respondeCTe(const QString& servico, const QByteArray& corpo, const QByteArray& tipo,
                                  int* atraso) {
    static const QHash<QString, QString> operacoes = {
        {QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("cteRecepcao")},
        {QStringLiteral("CTeConsultaV4"), QStringLiteral("cteConsultaCT")},
        {QStringLiteral("CTeRecepcaoEventoV4"), QStringLiteral("cteRecepcaoEvento")},
        {QStringLiteral("CTeStatusServicoV4"), QStringLiteral("cteStatusServicoCT")}};
    if (!operacoes.contains(servico))
        throw std::runtime_error("unknown CT-e service");
    const QString operacao = operacoes.value(servico);
    // The quotes are part of what is searched for, so an unquoted action does not match. For the
    // query the value ends in "CTeConsultaV4/cteConsultaCT".
    const QByteArray acao = "action=\"" + kWsdl + servico.toUtf8() + '/' + operacao.toUtf8() + '"';
    if (!tipo.startsWith("application/soap+xml") || !tipo.contains(acao))
        throw std::runtime_error("wrong SOAP 1.2 content type or action");
    const DocumentoXml d = DocumentoXml::le(corpo);
    if (!EhElemento(d.raiz(), kNsSoap12, "Envelope"))
        throw std::runtime_error("not a SOAP 1.2 envelope");
    // The data element's namespace names the service too, so a body meant for one service and
    // posted to another is not found here.
    const QByteArray nsDados = kWsdl + servico.toUtf8();
    xmlNodePtr dados = Descendente(d.raiz(), nsDados.constData(), "cteDadosMsg");
    if (!dados)
        throw std::runtime_error("no cteDadosMsg of the service's namespace");
    // The reception carries base64 text instead of a child element, so it has to branch off before
    // the search below, which would call it an empty message. Base64 is plain ASCII, so `toLatin1`
    // loses nothing.
    if (servico == u"CTeRecepcaoSincV4")
        return Envelope(servico, operacao, recepcaoCTe(Texto(dados).toLatin1(), atraso));
    // Takes the first element and passes over text nodes, such as the whitespace of an indented
    // body.
    xmlNodePtr msg = nullptr;
    for (xmlNodePtr c = dados->children; c && !msg; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            msg = c;
    if (!msg)
        throw std::runtime_error("empty message");
    // Serialised on its own so that each handler parses the message as a document with its own
    // root, which is what the schema check takes.
    const QByteArray mensagem = BytesDoNo(msg);
    if (servico == u"CTeConsultaV4")
        return Envelope(servico, operacao, consultaCTe(mensagem));
    if (servico == u"CTeRecepcaoEventoV4")
        return Envelope(servico, operacao, eventoCTe(mensagem));
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QString tpAmb = TextoDe(m.raiz(), "tpAmb");
    // The refusal is the default and the scripted status replaces it only when the schema accepts
    // the request. The pair is copied under the lock, since a test may change it while a
    // connection is being answered.
    std::pair<int, QString> status{215, QStringLiteral("Rejeição: Falha no schema XML")};
    if (EsquemaAceita(m, Esquema::ConsStatServCTe)) {
        std::lock_guard<std::mutex> t(mutex_);
        status = statusServico_;
    }
    return Envelope(servico, operacao,
                    "<retConsStatServCTe xmlns=\"" + kNs + "\" versao=\"4.00\">" + E("tpAmb", tpAmb) +
                        E("verAplic", QStringLiteral("FAKE-CTE")) +
                        E("cStat", QString::number(status.first)) + E("xMotivo", status.second) +
                        E("cUF", QStringLiteral("35")) + "<dhRecbto>" + Agora() + "</dhRecbto>" +
                        E("tMed", QStringLiteral("1")) + "</retConsStatServCTe>");
}

QByteArray FakeSefaz::recepcaoCTe(const QByteArray& dadosMsg, int* atraso) {
    QByteArray xml;
    try {
        xml = DescompactaDocZip(dadosMsg);
    } catch (const std::exception&) {
        // Nothing was unpacked, so there is no tpAmb or key to repeat: the environment is a fixed
        // 2 and no protocol is given.
        return RetCTe(QStringLiteral("2"), 244,
                      QStringLiteral("Rejeição: Falha na descompactação da área de dados"));
    }
    const DocumentoXml cte = DocumentoXml::le(xml);
    xmlNodePtr inf = Primeiro(cte.raiz(), "infCte");
    xmlNodePtr ide = Primeiro(inf, "ide");
    const QString tpAmb = TextoDe(ide, "tpAmb");
    // The Id is "CTe" followed by the key, so dropping three characters leaves the key.
    const QString chave = ValorAtributo(inf, "Id").mid(3);
    // A refusal repeats its code and text in the protocol, with the protocol number and digest
    // left empty.
    auto rejeita = [&](int c, const QString& m) {
        return RetCTe(tpAmb, c, m, Prot(tpAmb, chave, {}, {}, c, m));
    };
    if (!EhElemento(cte.raiz(), kNs.constData(), "CTe") || !EsquemaAceita(cte, Esquema::CTe))
        return rejeita(215, QStringLiteral("Rejeição: Falha no schema XML"));
    // The modal's block is checked as a document of its own against its own schema. Only the road
    // modal is taken: with any other there is no `rodo` and the answer is 580.
    xmlNodePtr rodo = Primeiro(Primeiro(Primeiro(inf, "infCTeNorm"), "infModal"), "rodo");
    if (!rodo || !EsquemaAceita(DocumentoXml::le(BytesDoNo(rodo)), Esquema::CTeModalRodoviario))
        return rejeita(580, QStringLiteral("Rejeição: Falha no schema XML específico do modal"));
    const QString cnpj = TextoDe(Primeiro(inf, "emit"), "CNPJ");
    VerificacaoAssinatura v;
    if (const auto r = ConfereAssinaturaEChave(cte, ValorAtributo(inf, "Id"), ide, cnpj, "nCT", "cCT", &v))
        return rejeita(r->first, r->second);
    // Held from the duplicity check in `decide` to the storing in `guarda`; released in between,
    // two connections sending the same number could both be authorised.
    std::lock_guard<std::mutex> trava(mutex_);
    // Converting to integers removes leading zeros, so series "001" and "1" give the same entry,
    // as in "CNPJ|57|1|123". The 57 keeps these numbers apart from those of the other models.
    const QString numero = cnpj + QStringLiteral("|57|") + QString::number(TextoDe(ide, "serie").toInt()) +
                           u'|' + QString::number(TextoDe(ide, "nCT").toLongLong());
    std::pair<int, QString> situacao{100, QStringLiteral("Autorizado o uso do CT-e")};
    QString nProt;
    // A returned pair is a refusal and nothing is kept. A denial comes back through `situacao`
    // instead and goes on to be stored, since it uses up the number.
    if (const auto r =
            decide(numero, chave, TextoDe(ide, "cUF").toInt(), QStringLiteral("CT-e"), &situacao, &nProt))
        return rejeita(r->first, r->second);
    // The same bytes are stored and sent, so a later query gives exactly the protocol of this
    // answer.
    const QByteArray prot = Prot(tpAmb, chave, nProt, v.digestValue, situacao.first, situacao.second);
    guarda(numero, chave, nProt, situacao, prot, atraso);
    return RetCTe(tpAmb, situacao.first, situacao.second, prot);
}

QByteArray FakeSefaz::consultaCTe(const QByteArray& mensagem) {
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QString tpAmb = TextoDe(m.raiz(), "tpAmb");
    auto ret = [&](int c, const QString& motivo, const QByteArray& prot) -> QByteArray {
        return "<retConsSitCTe xmlns=\"" + kNs + "\" versao=\"4.00\">" + E("tpAmb", tpAmb) +
               E("verAplic", QStringLiteral("FAKE-CTE")) + E("cStat", QString::number(c)) +
               E("xMotivo", motivo) + E("cUF", QStringLiteral("35")) + prot + "</retConsSitCTe>";
    };
    const QString chave = TextoDe(m.raiz(), "chCTe");
    if (!EsquemaAceita(m, Esquema::ConsSitCTe))
        return ret(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    std::lock_guard<std::mutex> t(mutex_);
    if (!protocolos_.contains(chave))
        return ret(217, QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ"), {});
    // Tested before the stored situation, so a cancelled key gives 101 with both the authorisation
    // protocol and the event.
    if (procCancelamento_.contains(chave))
        return ret(101, QStringLiteral("Cancelamento de CT-e homologado"),
                   protocolos_.value(chave) + procCancelamento_.value(chave));
    const auto situacao = situacoes_.value(chave, {100, QStringLiteral("Autorizado o uso do CT-e")});
    return ret(situacao.first, situacao.second, protocolos_.value(chave));
}

QByteArray FakeSefaz::eventoCTe(const QByteArray& mensagem) {
    const DocumentoXml ev = DocumentoXml::le(mensagem);
    xmlNodePtr inf = Primeiro(ev.raiz(), "infEvento");
    const QString chave = TextoDe(inf, "chCTe");
    const QString tipo = TextoDe(inf, "tpEvento");
    QByteArray registro;
    // Besides building the answer, a call with a protocol number leaves a copy in `registro` for
    // the stored event; refusals pass none and leave it empty.
    auto ret = [&](int c, const QString& motivo, const QString& nProt) -> QByteArray {
        QByteArray r =
            "<retEventoCTe xmlns=\"" + kNs + "\" versao=\"4.00\"><infEvento>" +
            E("tpAmb", TextoDe(inf, "tpAmb")) + E("verAplic", QStringLiteral("FAKE-CTE")) +
            E("cOrgao", QStringLiteral("35")) + E("cStat", QString::number(c)) + E("xMotivo", motivo) +
            E("chCTe", chave) + E("tpEvento", tipo) + E("xEvento", QStringLiteral("Cancelamento")) +
            E("nSeqEvento", TextoDe(inf, "nSeqEvento")) + "<dhRegEvento>" + Agora() + "</dhRegEvento>";
        if (!nProt.isEmpty())
            r += E("nProt", nProt);
        r += "</infEvento></retEventoCTe>";
        if (!nProt.isEmpty())
            registro = r;
        return r;
    };
    xmlNodePtr canc = Primeiro(Primeiro(inf, "detEvento"), "evCancCTe");
    if (!EsquemaAceita(ev, Esquema::EventoCTe) || tipo != u"110111" || !canc ||
        !EsquemaAceita(DocumentoXml::le(BytesDoNo(canc)), Esquema::EvCancCTe))
        return ret(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    if (!VerificaAssinatura(ev, ValorAtributo(inf, "Id")).valida)
        return ret(297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {});
    std::lock_guard<std::mutex> t(mutex_);
    // Used once, and only by an event that passed the schema and signature checks. It comes before
    // the key lookup, so the scripted refusal works for a key never authorised too.
    if (rejeicaoEvento_) {
        const auto r = *rejeicaoEvento_;
        rejeicaoEvento_.reset();
        return ret(r.first, r.second, {});
    }
    if (!protocolos_.contains(chave))
        return ret(217, QStringLiteral("Rejeição: CT-e não consta na base de dados da SEFAZ"), {});
    // Compared before the duplicity test: a repeated cancellation gets 218 only with the right
    // protocol number, otherwise 222.
    if (nProt_.value(chave) != TextoDe(canc, "nProt"))
        return ret(222, QStringLiteral("Rejeição: Protocolo de Autorização de Uso difere do cadastrado"), {});
    if (canceladas_.contains(chave))
        return ret(218, QStringLiteral("Rejeição: CT-e já está cancelado na base de dados da SEFAZ"), {});
    // Drawn after the refusals, so they use up no number. With `sequencia_` at 6 it gives
    // "1352600" and "00000007", that is 135260000000007.
    const QString nProt = QStringLiteral("1352600%1").arg(++sequencia_, 8, 10, QLatin1Char('0'));
    canceladas_ << chave;
    // Both outcomes register the cancellation. `foraDePrazo_` is not cleared here, so it applies
    // to later events as well.
    const QByteArray resposta = foraDePrazo_
                                    ? ret(155, QStringLiteral("Cancelamento homologado fora de prazo"), nProt)
                                    : ret(135, QStringLiteral("Evento registrado e vinculado a CT-e"), nProt);
    // Has to follow the call to `ret` above, which fills `registro`; the query by key returns this
    // block after the protocol.
    procCancelamento_.insert(chave, "<procEventoCTe versao=\"4.00\">" + ev.bytes(false) + registro +
                                        "</procEventoCTe>");
    return resposta;
}

} // namespace tulvar::test
