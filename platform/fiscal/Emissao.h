#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/NFCe.h"
#include "platform/fiscal/NFe.h"

#include <QByteArray>
#include <QString>

namespace tulvar::fiscal {

// What the NFC-e needs beyond the document: its state's QR and consultation addresses and the
// security code.
struct SuplementoNFCe {
    QString urlQrCode;
    QString urlChave;
    CscNFCe csc;
};

struct NFeAssinada {
    QString chave;
    QByteArray xml; // the signed `NFe` element, without declaration: the bytes that are sent
    QString digestValue;
};

// Writes, validates, signs and validates again. The document is validated against nfe_v4.00.xsd
// with the signature's place held by a placeholder before anything is signed, so that a document
// the schema refuses is never signed (FalhaEsquema names the element); model 65 gets its
// `infNFeSupl` from `suplemento`.
NFeAssinada AssinaNFe(const NFe& nfe, const CertificadoA1& certificado,
                      const SuplementoNFCe* suplemento = nullptr);

} // namespace tulvar::fiscal
