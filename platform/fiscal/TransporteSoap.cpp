/*
 * Posts one SOAP 1.2 envelope with the station's certificate as TLS client and finds the message
 * element in what comes back. ChamaSoap fills the HTTPS request from the transport settings, keeps
 * copies of both messages when a folder is set, and returns the raw body of a 200 answer. The
 * caller parses that body and hands the document to MensagemDaResposta.
 */
#include "platform/fiscal/TransporteSoap.h"

#include "platform/net/Https.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tulvar::fiscal {

namespace {

// Keeps one exchanged message; false when the folder or the file cannot be written.
bool GuardaTroca(const QString& arquivo, const QByteArray& conteudo) {
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a short write leaves no
    // half message under the final name.
    QSaveFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
}

} // namespace

// The node returned points into the tree of doc, so doc must stay alive while the node is used.
xmlNodePtr MensagemDaResposta(const DocumentoXml& doc, const char* ns, const char* raiz) {
    if (!EhElemento(doc.raiz(), kNsSoap12, "Envelope"))
        throw Failure(QStringLiteral("A resposta do servidor não é um envelope SOAP 1.2."));
    xmlNodePtr n = Descendente(doc.raiz(), ns, raiz);
    if (!n)
        throw Failure(QStringLiteral("A resposta do servidor não traz %1.").arg(QLatin1String(raiz)));
    return n;
}

QByteArray ChamaSoap(const TransporteSoap& t, const CertificadoA1& cert, const QString& url,
                     const QString& servico, const QByteArray& acao, const QByteArray& envelope) {
    net::RequisicaoHttps q;
    q.url = url;
    q.metodo = "POST";
    q.corpo = envelope;
    // SOAP 1.2 carries the action as a parameter of the content type, not in a SOAPAction header.
    q.cabecalhos.append({"Content-Type", "application/soap+xml; charset=utf-8; action=\"" + acao + '"'});
    q.arquivoRaizesConfiaveis = t.arquivoRaizesConfiaveis;
    q.certificadoCliente = {cert.certificadoPem(), cert.chavePem()};
    q.tempoConexaoMs = t.tempoConexaoMs;
    q.tempoTotalMs = t.tempoTotalMs;
    q.limiteCorpo = t.limiteRespostaBytes;
    // The time is taken once, before the sending, so the request and its answer share one prefix
    // and can be paired.
    const QString troca =
        t.pastaArquivosTroca.isEmpty()
            ? QString()
            : QDir(t.pastaArquivosTroca)
                  .filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz-")) +
                            servico);
    // A request that cannot be kept is not sent; once sent, the answer counts more than its
    // copy, so a copy that cannot be written does not stop it.
    if (!troca.isEmpty() && !GuardaTroca(troca + QStringLiteral("-env.xml"), q.corpo))
        throw Failure(QStringLiteral("A pasta dos arquivos de envio e resposta (%1) não pode ser gravada.")
                          .arg(t.pastaArquivosTroca));
    const net::RespostaHttps r = net::ExecutaHttps(q);
    if (!troca.isEmpty())
        (void)GuardaTroca(troca + QStringLiteral("-ret.xml"), r.corpo);
    // The fault text is only an extra: a body that cannot be read as XML leaves motivo empty, and
    // the HTTP status is still reported.
    if (r.status != 200) {
        QString motivo;
        try {
            motivo =
                Texto(Descendente(DocumentoXml::le(r.corpo, TipoXml::Resposta).raiz(), kNsSoap12, "Text"));
        } catch (const Failure&) {
        }
        throw Failure(QStringLiteral("O serviço %1 respondeu com o erro HTTP %2.").arg(servico).arg(r.status),
                      motivo);
    }
    return r.corpo;
}

} // namespace tulvar::fiscal
