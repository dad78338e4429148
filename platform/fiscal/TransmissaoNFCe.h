#pragma once

#include <QByteArray>
#include <QString>

namespace tulvar::fiscal {

// What the authority gave back for the NFC-e that was sent: the document as it was authorised,
// its authorisation protocol and the identifier of its `infNFe` ("NFe" followed by the 44 digits of
// the access key).
struct NFCeTransmitida {
    QByteArray xmlOriginal;
    QString protocolo;
    QString id;
};

// The sending of the one NFC-e that the station's NFC-e component holds (built by the sale's
// generation step), as the sale's booking calls it. A refusal of the authority, or a sending that
// got no answer, is an error: nothing is returned for a document that was not authorised.
class TransmissorNFCe {
public:
    virtual ~TransmissorNFCe() = default;
    // `lote` the batch number (the sale number); `imprimir` prints the DANFE once authorised.
    virtual NFCeTransmitida Enviar(qint64 lote, bool imprimir, bool sincrono, bool zipado) = 0;
};

} // namespace tulvar::fiscal
