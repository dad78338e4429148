#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/Xml.h"

#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// The security code of the taxpayer for the NFC-e QR code (`nfce_idcsc`, `csc_nfce`). A secret:
// it goes into the hash only, never into a text shown, logged or kept.
struct CscNFCe {
    QString id;    // "000001"
    QString valor; // the code itself
};

// The QR code text, version 2.00: on-line "<url>?p=<chave>|2|<tpAmb>|<cIdToken>|<hash>";
// off-line (tpEmis 9) with the day of emission, vNF and the hex of the signature's DigestValue.
// The hash is the SHA-1 of the parameters with the CSC appended, 40 upper-case hex digits.
QString QrCodeNFCe(const QString& urlQrCode, const QString& chave, int tpAmb, const CscNFCe& csc);
QString QrCodeNFCeOffline(const QString& urlQrCode, const QString& chave, int tpAmb, const QDateTime& dhEmi,
                          const Decimal& vNF, const QString& digestValue, const CscNFCe& csc);

// Places `infNFeSupl` (qrCode, urlChave) right after `infNFe`, before any signature.
void InsereSuplementoNFCe(DocumentoXml& doc, const QString& qrCode, const QString& urlChave);

} // namespace tulvar::fiscal
