#pragma once

#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The events of an NF-e as they are built, signed and sent to an event reception: the issuer's
// cancellation (110111) and correction letter (110110), the recipient's manifestation (2102xx),
// and the authority's answer of the event.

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

// The recipient's manifestation on an NF-e issued to it (`envConfRecebto`).
enum class TipoManifestacao {
    Confirmacao = 210200,     // "Confirmacao da Operacao"
    Ciencia = 210210,         // "Ciencia da Operacao"
    Desconhecimento = 210220, // "Desconhecimento da Operacao"
    NaoRealizada = 210240,    // "Operacao nao Realizada", with its justification
};
struct EventoManifestacao {
    QString chave;
    QString cnpj; // the recipient's, digits only
    TipoManifestacao tipo = TipoManifestacao::Ciencia;
    int cOrgao = 91;       // 91: the national environment
    QString justificativa; // NaoRealizada only: 15 to 255 characters
    QDateTime dhEvento;
    int tpAmb = 2;
    int nSeqEvento = 1;
};
// The layout's description of the type ("Ciencia da Operacao" …).
QString DescricaoManifestacao(TipoManifestacao tipo);
// The `evento` element (version 1.00) with `infEvento` Id "ID" + type + key + sequence, not signed.
DocumentoXml MontaEventoManifestacao(const EventoManifestacao& e);

// The authority's answer: the batch's status, and the first event's status, reason and protocol;
// `procEvento` holds the signed event with its `retEvento` (`procEventoNFe`) once registered.
// The other fields are the first event result as the answer gives them (empty when it has none).
struct RetornoEvento {
    int cStatLote = 0;
    QString xMotivoLote;
    int cStat = 0;
    QString xMotivo;
    QString protocolo;
    int nSeqEvento = 0; // the answer's sequence (the sent one when the answer leaves it out)
    QByteArray procEvento;
    // False when the answer carries no `retEvento`: `cStat` and `xMotivo` are then the batch's.
    bool temResultado = false;
    QString id, tpAmb, verAplic, cOrgao, chNFe, tpEvento, xEvento, cnpjDest, emailDest;
    QDateTime dhRegEvento;
    bool registrado() const { return cStat == 135 || cStat == 155; }
};

} // namespace tulvar::fiscal
