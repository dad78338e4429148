#pragma once

#include "platform/core/Failure.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QString>

namespace tulvar::fiscal {

class FalhaAssinatura : public Failure {
public:
    using Failure::Failure;
};

// Signs the element carrying `Id` = `id` the way the NF-e layout asks (and the CT-e and the
// events after it): an enveloped XML-DSig `Signature` in the default dsig namespace, the last child
// of the signed element's parent; one Reference to "#id" with the enveloped-signature and the
// inclusive C14N transforms, SHA-1 digest, RSA-SHA1, and the signer's certificate alone in
// `KeyInfo/X509Data/X509Certificate`.
// The CF-e (SAT) uses the same form with RSA-SHA256 and a SHA-256 digest.
enum class AlgoritmoAssinatura { RsaSha1, RsaSha256 };
void AssinaXml(DocumentoXml& doc, const QString& id, const CertificadoA1& certificado,
               AlgoritmoAssinatura algoritmo = AlgoritmoAssinatura::RsaSha1);

// The signature's shape with empty values, so that a document is validated against its schema
// before it is signed; `RemovePlaceholder` takes it away again.
void InserePlaceholderAssinatura(DocumentoXml& doc, const QString& id);
void RemoveAssinatura(DocumentoXml& doc);

struct VerificacaoAssinatura {
    bool valida = false;
    QString referencia;     // the Id the signature covers
    QByteArray certificado; // DER of the KeyInfo certificate
    QString digestValue;    // base64, as written
    QString motivo;         // why it failed
};
// Verifies the document's `Signature` with the certificate it carries; `idEsperado`, when given,
// must be the element it references.
VerificacaoAssinatura VerificaAssinatura(const DocumentoXml& doc, const QString& idEsperado = QString());

} // namespace tulvar::fiscal
