#pragma once

// Reading an NF-e that comes from outside (a file another program prepared, a supplier's
// invoice) into the document model the program builds its own NF-e with.

#include "platform/fiscal/NFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// The authority's protocol, when the file is an `nfeProc`.
struct ProtocoloLido {
    QString nProt, cStat, xMotivo, chNFe;
    QDateTime dhRecbto;
};

struct NFeLida {
    NFe nfe;
    QString versao; // `infNFe/@versao`
    QString id;     // `infNFe/@Id`, "NFe" + the key
    QString chave;  // the 44 digits of the Id
    bool assinada = false;
    std::optional<ProtocoloLido> protocolo;
    QByteArray xml; // the `NFe` element as the file carries it
};

struct OpcoesLeituraNFe {
    // The official schemas are applied before anything is read (an unsigned document is checked
    // with the signature's place held, so that the rest of it still must fit the layout).
    bool validaEsquema = true;
    // Layout 3.10 is read as well (a supplier's older invoice): its `dEmi`/`dSaiEnt` are dates read
    // at midnight, its `ide/indPag` goes to `ide.indPag`. The program holds no 3.10 schemas, so such
    // a document is never checked against one.
    bool leiaute310 = false;
    // An `nfeProc` that carries no issuer's signature is taken too (a document rebuilt from the
    // authority's public page, which does not show it): the schema is applied to a copy with the
    // signature's place held, and the document is reported unsigned. Off, such a file is refused
    // by the schema like any other unsigned `nfeProc`.
    bool procSemAssinatura = false;
};

// Reads `NFe` or `nfeProc` of layout 4.00 (3.10 too, when asked) through the one reading rule
// for outside XML (no document type, no entity, no network, TipoXml::ArquivoNFe's bound). Throws
// Failure (FalhaXml, FalhaEsquema or a plain Failure for a document of no accepted layout); a
// number or amount that does not read is refused with its element, never taken as 0.
NFeLida LeNFe(const QByteArray& bytes, const OpcoesLeituraNFe& opcoes = {});

// The same, over an element already parsed (the `NFe` element itself). No schema is applied.
NFeLida LeNFe(xmlNodePtr elementoNFe, bool leiaute310 = false);

} // namespace tulvar::fiscal
