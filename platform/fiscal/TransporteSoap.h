#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QString>

namespace tulvar::fiscal {

// How a station's requests reach an authority, whatever the document: the trusted roots the server
// is verified against, the time-outs, the answer's bound and where the exchanged messages are kept.
struct TransporteSoap {
    QString arquivoRaizesConfiaveis; // PEM of the installation; empty: the system's store
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    // The largest answer of the authority taken (the reading rule's own bound for answers).
    qsizetype limiteRespostaBytes = LimiteXml(TipoXml::Resposta);
    // When set, the request and the answer of every exchange are kept there, as sent and as
    // received ("<time>-<service>-env.xml", "-ret.xml"). They carry no password: the
    // certificate's key goes into the TLS layer only.
    QString pastaArquivosTroca;
};

// One SOAP 1.2 request: `envelope` posted to `url` with the action `acao` (the service's
// namespace, "/", the operation), the certificate as the TLS client. The answer's body when the
// server answered 200; Failure with the server's fault text otherwise; net::FalhaHttps when no
// whole answer came.
QByteArray ChamaSoap(const TransporteSoap& transporte, const CertificadoA1& certificado, const QString& url,
                     const QString& servico, const QByteArray& acao, const QByteArray& envelope);

// The message element `raiz` of the namespace `ns` in an authority's SOAP 1.2 answer: an element
// of that name in any other namespace is no answer of the authority. Throws Failure.
xmlNodePtr MensagemDaResposta(const DocumentoXml& resposta, const char* ns, const char* raiz);

} // namespace tulvar::fiscal
