#pragma once

#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The cancellation event of an authorised NF-e or NFC-e (type 110111), as it is built, signed and
// sent to the authority's event reception, and the authority's answer of the event.

namespace tulvar::fiscal {

struct EventoCancelamento {
    QString chave;     // the document's 44 digits
    QString cnpj;      // the issuer's, digits only
    QString protocolo; // the authorisation protocol
    QString justificativa;
    QDateTime dhEvento;
    int tpAmb = 2;
    int nSeqEvento = 1;
};

// The `evento` element (version 1.00) with `infEvento` Id "ID110111" + key + sequence, not signed.
DocumentoXml MontaEventoCancelamento(const EventoCancelamento& e);

// The correction letter of an authorised NF-e (type 110110): the text that corrects it, with the
// layout's fixed conditions of use, which the builder writes itself.
struct EventoCartaCorrecao {
    QString chave;
    QString cnpj;
    QString correcao; // 15 to 1000 characters
    QDateTime dhEvento;
    int tpAmb = 2;
    int nSeqEvento = 1; // 1 to 20
};

// The layout's conditions of use of a correction letter, as the event carries them.
QString CondicoesUsoCartaCorrecao();

// The `evento` element (version 1.00) with `infEvento` Id "ID110110" + key + sequence, not signed.
DocumentoXml MontaEventoCartaCorrecao(const EventoCartaCorrecao& e);

// The authority's answer: the batch's status, and the first event's status, reason and protocol;
// `procEvento` holds the signed event with its `retEvento` (`procEventoNFe`) once registered.
struct RetornoEvento {
    int cStatLote = 0;
    QString xMotivoLote;
    int cStat = 0;
    QString xMotivo;
    QString protocolo;
    int nSeqEvento = 0; // the answer's sequence (the sent one when the answer leaves it out)
    QByteArray procEvento;
    bool registrado() const { return cStat == 135 || cStat == 155; }
};

} // namespace tulvar::fiscal
