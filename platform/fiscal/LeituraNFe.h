#pragma once

#include "platform/fiscal/NFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// An NF-e read from a document that came from outside (a supplier's file, a file to import):
// the document model, filled as far as the document carries it, and what only a document read
// back has (its layout version, its key, the protocol it was wrapped with).
struct NFeLida {
    NFe nfe;
    QString versao;     // infNFe's "versao": "4.00", "3.10"
    QString chave;      // infNFe's Id without its "NFe" prefix (44 digits)
    QString nProt;      // the authorisation protocol of an `nfeProc`, empty for a bare `NFe`
    QString cStat;      // of that protocol
    QDateTime dhRecbto; // of that protocol
};

// Reads an NF-e whose root is `NFe` or `nfeProc` in the NF-e namespace, layout 4.00 or 3.10
// (3.10's `dEmi`/`dSaiEnt` are dates read at midnight; its `ide/indPag` is kept in `ide.indPag`).
// The bytes go through the one reading rule for outside XML (size bound, no document type, no
// entities, no network); the official schemas are not applied, since an authorised document may
// carry groups newer than the schemas the program holds. The fields every NF-e has (number, issue
// date, issuer, each item's product and quantities, the total) must be there, and every number
// must read as one: otherwise Failure, naming the field.
NFeLida LeNFe(const QByteArray& bytes);

} // namespace tulvar::fiscal
