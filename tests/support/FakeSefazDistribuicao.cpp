// The fake authority as the national environment: the distribution of the documents addressed to
// a company and the reception of the recipient's manifestation.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/Xml.h"
#include "tests/support/DistribuicaoTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/RespostaSefazTeste.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace tulvar::test {

using namespace tulvar::fiscal;

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/nfe";

using resposta_sefaz::Agora;
using resposta_sefaz::E;

// Builds the reply envelope shared by all answers of distribuicao. The loteDistDFeInt block is
// left out altogether when there are no items, instead of being sent empty.
QByteArray RetDistribuicao(const QString& tpAmb, int cStat, const QString& xMotivo, qint64 ult, qint64 max,
                           const QList<ItemDistribuicaoTeste>& itens) {
    QByteArray r = "<retDistDFeInt xmlns=\"" + kNs + "\" versao=\"1.01\">" + E("tpAmb", tpAmb) +
                   E("verAplic", QStringLiteral("FAKE-AN")) + E("cStat", QString::number(cStat)) +
                   E("xMotivo", xMotivo) + "<dhResp>" + Agora() + "</dhResp>" + E("ultNSU", TextoNsu(ult)) +
                   E("maxNSU", TextoNsu(max));
    if (!itens.isEmpty()) {
        r += "<loteDistDFeInt>";
        // An item's own docZip goes out untouched, and its xml is compressed only when docZip is
        // empty. A test can therefore send a payload that GzipBase64 would not produce.
        for (const ItemDistribuicaoTeste& i : itens)
            r += "<docZip NSU=\"" + TextoNsu(i.nsu).toUtf8() + "\" schema=\"" + i.schema.toUtf8() + "\">" +
                 (i.docZip.isEmpty() ? GzipBase64(i.xml) : i.docZip) + "</docZip>";
        r += "</loteDistDFeInt>";
    }
    return r + "</retDistDFeInt>";
}

} // namespace

QByteArray GzipBase64(const QByteArray& dados) {
    return CompactaDocZip(dados);
}

QString ChaveDistribuicaoTeste(int cUF, qint64 numero, int serie, const QString& cnpj, const QDate& emissao) {
    PartesChave p;
    p.cUF = cUF;
    p.emissao = emissao;
    p.documento = cnpj;
    p.modelo = 55;
    p.serie = serie;
    p.numero = numero;
    // The modulo keeps cNF at eight digits for any numero from zero up: 123 gives 10000123, and
    // 90000000 wraps round to 10000000. It depends on numero alone, so repeated calls give the
    // same cNF.
    p.cNF = QString::number(10000000 + numero % 90000000);
    return MontaChave(p);
}

QByteArray XmlResNFe(const ResumoNFeTeste& r) {
    return "<resNFe xmlns=\"" + kNs + "\" versao=\"1.01\">" + E("chNFe", r.chave) + E("CNPJ", r.cnpj) +
           E("xNome", r.xNome) + E("IE", r.ie) + E("dhEmi", r.dhEmi) + E("tpNF", QString::number(r.tpNF)) +
           E("vNF", r.vNF) + E("dhRecbto", r.dhRecbto) + E("nProt", QStringLiteral("135260000000101")) +
           E("cSitNFe", QString::number(r.cSitNFe)) + "</resNFe>";
}

QByteArray XmlResEvento(const QString& chave, const QString& tpEvento, const QString& dhEvento,
                        const QString& cnpj) {
    // cOrgao is taken from the first two digits of the access key, which hold the state code. The
    // one dhEvento serves as both the event time and the receipt time.
    return "<resEvento xmlns=\"" + kNs + "\" versao=\"1.01\">" + E("cOrgao", chave.left(2)) +
           E("CNPJ", cnpj) + E("chNFe", chave) + E("dhEvento", dhEvento) + E("tpEvento", tpEvento) +
           E("nSeqEvento", QStringLiteral("1")) +
           E("xEvento", tpEvento == u"110111" ? QStringLiteral("Cancelamento") : QStringLiteral("Evento")) +
           E("dhRecbto", dhEvento) + E("nProt", QStringLiteral("135260000000202")) + "</resEvento>";
}

ItemDistribuicaoTeste ItemResNFe(qint64 nsu, const ResumoNFeTeste& r) {
    // The last field, docZip, stays empty so that RetDistribuicao compresses the XML when the item
    // is sent.
    return {nsu, QStringLiteral("resNFe_v1.01.xsd"), XmlResNFe(r), {}};
}

ItemDistribuicaoTeste ItemResEvento(qint64 nsu, const QString& chave, const QString& tpEvento) {
    return {nsu, QStringLiteral("resEvento_v1.01.xsd"), XmlResEvento(chave, tpEvento), {}};
}

void FakeSefaz::publicaDistribuicao(const ItemDistribuicaoTeste& item) {
    std::lock_guard<std::mutex> t(mutex_);
    publicados_ << item;
    // Tests may publish in any order. distribuicao cuts its pages from the front of this list and
    // reports the last item's NSU as the position reached, so the list has to stay in ascending
    // order.
    std::sort(publicados_.begin(), publicados_.end(),
              [](const ItemDistribuicaoTeste& a, const ItemDistribuicaoTeste& b) { return a.nsu < b.nsu; });
}

void FakeSefaz::roteiroDistribuicao(const PaginaDistribuicaoTeste& pagina) {
    std::lock_guard<std::mutex> t(mutex_);
    // Scripted pages are used up in the order they were added, one per request by NSU, and go
    // ahead of the published items.
    roteiro_ << pagina;
}

void FakeSefaz::paginaDistribuicao(int porPagina) {
    std::lock_guard<std::mutex> t(mutex_);
    porPagina_ = porPagina;
}

void FakeSefaz::publicaNFeCompleta(const QString& chave, const QByteArray& nfeProc) {
    std::lock_guard<std::mutex> t(mutex_);
    completas_.insert(chave, nfeProc);
}

QList<QByteArray> FakeSefaz::pedidosDistribuicao() const {
    std::lock_guard<std::mutex> t(mutex_);
    return pedidosDistribuicao_;
}

void FakeSefaz::respondeProximaManifestacao(int cStat, const QString& xMotivo, bool semResultado) {
    std::lock_guard<std::mutex> t(mutex_);
    // Holds for one manifestation only. A second call before that manifestation arrives replaces
    // the first reply.
    respostaManifestacao_ = std::tuple{cStat, xMotivo, semResultado};
}

QStringList FakeSefaz::manifestacoes() const {
    std::lock_guard<std::mutex> t(mutex_);
    return manifestacoes_;
}

// Answers in a fixed order: schema rejection, query by access key, scripted page, then a page of
// the published items. The first case that applies returns, so the later ones see only what the
// earlier ones let through.
QByteArray FakeSefaz::distribuicao(const QByteArray& mensagem) {
    const DocumentoXml m = DocumentoXml::le(mensagem);
    const QString tpAmb = TextoDe(m.raiz(), "tpAmb");
    std::lock_guard<std::mutex> t(mutex_);
    // Stored before the schema check, so pedidosDistribuicao also returns the requests that were
    // rejected.
    pedidosDistribuicao_ << mensagem;
    if (!EsquemaAceita(m, Esquema::DistDFeInt))
        return RetDistribuicao(QStringLiteral("2"), 215, QStringLiteral("Rejeição: Falha no schema XML"), 0,
                               0, {});
    // Stays 0 when nothing has been published. It is computed over the whole list, not the page,
    // because the client compares it with ultNSU to know whether more is waiting.
    qint64 maximo = 0;
    for (const ItemDistribuicaoTeste& i : std::as_const(publicados_))
        maximo = std::max(maximo, i.nsu);
    // A query by key is settled before the script is looked at, so it does not use up a scripted
    // page.
    if (const QString chave = TextoDe(m.raiz(), "consChNFe/chNFe"); !chave.isEmpty()) {
        if (!completas_.contains(chave))
            return RetDistribuicao(tpAmb, 137, QStringLiteral("Nenhum documento localizado"), maximo, maximo,
                                   {});
        // The complete document has no NSU of its own here and borrows the highest published one.
        return RetDistribuicao(tpAmb, 138, QStringLiteral("Documento localizado"), maximo, maximo,
                               {{maximo, QStringLiteral("procNFe_v4.00.xsd"), completas_.value(chave), {}}});
    }
    // A scripted page is sent as it stands: neither the NSU asked for nor the published items
    // affect it.
    if (!roteiro_.isEmpty()) {
        const PaginaDistribuicaoTeste p = roteiro_.takeFirst();
        return RetDistribuicao(tpAmb, p.cStat, p.xMotivo, p.ultNSU, p.maxNSU, p.itens);
    }
    // Missing or non-numeric text converts to 0, which starts from the first published item with a
    // positive NSU.
    const qint64 pedido = TextoDe(m.raiz(), "distNSU/ultNSU").toLongLong();
    QList<ItemDistribuicaoTeste> pagina;
    // The comparison is strict because ultNSU is the last one the client already has. With 1, 2, 3
    // and 5 published and two per page, a request from 0 gets 1 and 2 with ultNSU 2 and maxNSU 5,
    // and a request from 2 gets 3 and 5.
    for (const ItemDistribuicaoTeste& i : std::as_const(publicados_))
        if (i.nsu > pedido && pagina.size() < porPagina_)
            pagina << i;
    // Echoes the requested NSU as ultNSU, so the client's position does not move when there is
    // nothing new.
    if (pagina.isEmpty())
        return RetDistribuicao(tpAmb, 137, QStringLiteral("Nenhum documento localizado"), pedido, maximo, {});
    return RetDistribuicao(tpAmb, 138, QStringLiteral("Documento(s) localizado(s)"), pagina.last().nsu,
                           maximo, pagina);
}

QByteArray FakeSefaz::manifestacao(const QByteArray& mensagem, const QString& caminho) {
    const DocumentoXml lote = DocumentoXml::le(mensagem);
    // The organ that answers is chosen by the request path, not by the cOrgao written in the
    // event.
    const QString orgaoRecepcao =
        caminho.contains(QStringLiteral("/AN/")) ? QStringLiteral("91") : QStringLiteral("35");
    auto retLote = [&](int c, const QString& motivo, const QByteArray& ret) -> QByteArray {
        return "<retEnvEvento xmlns=\"" + kNs + "\" versao=\"1.00\">" +
               E("idLote", TextoDe(lote.raiz(), "idLote")) + E("tpAmb", QStringLiteral("2")) +
               E("verAplic", QStringLiteral("FAKE-AN")) + E("cOrgao", orgaoRecepcao) +
               E("cStat", QString::number(c)) + E("xMotivo", motivo) + ret + "</retEnvEvento>";
    };
    if (!EsquemaAceita(lote, Esquema::EnvConfRecebto))
        return retLote(215, QStringLiteral("Rejeição: Falha no schema XML"), {});
    // The first evento is parsed again as a document of its own, and the signature is checked on
    // that. inf points into the tree of ev, so ev must outlive inf and the ret lambda that reads
    // through it.
    const DocumentoXml ev = DocumentoXml::le(BytesDoNo(Primeiro(lote.raiz(), "evento")));
    xmlNodePtr inf = Primeiro(ev.raiz(), "infEvento");
    const QString chave = TextoDe(inf, "chNFe");
    const QString tipo = TextoDe(inf, "tpEvento");
    const QString seq = TextoDe(inf, "nSeqEvento");
    const QString orgao = TextoDe(inf, "cOrgao");
    // Wraps the result of one event in a lot reply. The lot carries 128 while the event carries c,
    // so a client must read the inner cStat to learn of a rejection. An empty nProt leaves that
    // element out.
    auto ret = [&](int c, const QString& motivo, const QString& nProt) -> QByteArray {
        QByteArray r = "<retEvento versao=\"1.00\"><infEvento Id=\"ID" + nProt.toUtf8() + "\">" +
                       E("tpAmb", TextoDe(inf, "tpAmb")) + E("verAplic", QStringLiteral("FAKE-AN")) +
                       E("cOrgao", orgaoRecepcao) + E("cStat", QString::number(c)) + E("xMotivo", motivo) +
                       E("chNFe", chave) + E("tpEvento", tipo) +
                       E("xEvento", DescricaoManifestacao(TipoManifestacao(tipo.toInt()))) +
                       E("nSeqEvento", seq) + E("CNPJDest", TextoDe(inf, "CNPJ")) +
                       E("emailDest", QStringLiteral("fiscal@loja.com.br")) + "<dhRegEvento>" + Agora() +
                       "</dhRegEvento>";
        if (!nProt.isEmpty())
            r += E("nProt", nProt);
        return retLote(128, QStringLiteral("Lote de Evento Processado"), r + "</infEvento></retEvento>");
    };
    // Runs before the prepared reply is looked at, so a bad signature does not use that reply up.
    // The duplicate check below keeps to the same rule.
    if (!VerificaAssinatura(ev, ValorAtributo(inf, "Id")).valida)
        return ret(297, QStringLiteral("Rejeição: Assinatura difere do calculado"), {});
    std::lock_guard<std::mutex> t(mutex_);
    const QString registro = chave + u'|' + tipo + u'|' + orgao + u'|' + caminho;
    // Only the first two fields, key and event type, are compared. "K|210200|91|/AN/a" and
    // "K|210200|35|/b" both reduce to "K|210200", so the same event sent to another organ or path
    // is still a duplicate.
    for (const QString& m : std::as_const(manifestacoes_))
        if (m.section(u'|', 0, 1) == registro.section(u'|', 0, 1))
            return ret(573, QStringLiteral("Rejeição: Duplicidade de evento"), {});
    int cStat = 135;
    QString motivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    if (respostaManifestacao_) {
        // The tuple is copied, not bound by reference, because the reset on the next line destroys
        // the stored one.
        const auto [c, x, semResultado] = *respostaManifestacao_;
        respostaManifestacao_.reset();
        // The status goes on the lot itself with no retEvento inside, and nothing is recorded.
        if (semResultado)
            return retLote(c, x, {});
        cStat = c;
        motivo = x;
    }
    // Only 135 and 136 count as registered. After any other status the event is not stored, so
    // sending it again is not answered as a duplicate.
    if (cStat != 135 && cStat != 136)
        return ret(cStat, motivo, {});
    manifestacoes_ << registro;
    // The protocol is a 9 followed by the counter padded to 14 digits: 7 gives 9 and then
    // 00000000000007. The counter moves only for registered events.
    return ret(cStat, motivo, QStringLiteral("9%1").arg(++sequencia_, 14, 10, QLatin1Char('0')));
}

} // namespace tulvar::test
