#pragma once

// The national distribution of the documents addressed to a company (`distDFeInt` 1.01 to the
// service `NFeDistribuicaoDFe`): the request by last NSU or by key, and its answer with each
// `docZip` item unpacked and read as a summary of an NF-e, a summary of an event or a full
// `nfeProc`.

#include "platform/core/Decimal.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tulvar::fiscal {

// NSUs are 15-digit numbers written as text; they are compared as numbers ("99" before "100").
// Empty reads as 0; anything but up to 15 digits is refused (Failure).
qint64 NumeroNsu(const QString& nsu);
// The 15-digit form the request carries.
QString TextoNsu(qint64 nsu);

struct PedidoDistribuicao {
    int tpAmb = 2;
    int cUFAutor = 0; // the IBGE code of the company's state
    QString cnpj;     // digits
    QString ultNSU;   // by last NSU (empty: from the start)
    QString chave;    // by key (`consChNFe`) when not empty
};
// The `distDFeInt` element (no declaration); throws Failure on a key that is not 44 digits or a
// CNPJ that is not 14.
QByteArray MontaDistDFeInt(const PedidoDistribuicao& p);

// `resNFe`: what the authority tells the recipient of an NF-e before the full document.
struct ResumoNFe {
    QString chave;
    QString cnpjCpf;
    QString xNome;
    QString ie;
    int tpNF = 0;      // 0 entry, 1 exit
    QDate emissao;     // the date part of `dhEmi`, as the issuer wrote it
    QDate recebimento; // the date part of `dhRecbto`
    Decimal vNF;
    int cSitNFe = 1; // 1 authorised, 2 denied, 3 cancelled
    QString nProt;
};

// `resEvento`: an event registered on an NF-e of the company (a cancellation, another party's
// manifestation).
struct ResumoEvento {
    QString chave;
    QString cnpjCpf;
    QString tpEvento;
    QDate dataEvento; // the date part of `dhEvento`
    QString xEvento;
    QString nProt;
};

struct DocumentoDistribuido {
    enum class Tipo { ResumoNFe, ResumoEvento, ProcNFe, Outro };
    Tipo tipo = Tipo::Outro;
    QString nsu;
    QString schema;
    QByteArray xml; // the unpacked item
    std::optional<ResumoNFe> resumo;
    std::optional<ResumoEvento> evento;
    QString chave; // of a summary or of the full document
};

struct RetornoDistribuicao {
    int cStat = 0;
    QString xMotivo;
    QString ultNSU;
    QString maxNSU;
    QList<DocumentoDistribuido> documentos;
    // The items that could not be unpacked or read: "NSU <nsu>: <reason>"; the others are kept.
    QStringList falhas;
    bool documentosEncontrados() const { return cStat == 138; }
};

// The decompressed text of one item is bounded by the reading rule's bound for documents.
// Throws Failure when the base64, the gzip or the size is refused.
QByteArray DescompactaDocZip(const QByteArray& base64);
// The same form written: gzipped, in base64 (the CT-e's reception takes its document so).
QByteArray CompactaDocZip(const QByteArray& dados);
// Reads the answer's `retDistDFeInt` element; each item is unpacked and read on its own, and an
// item that fails is reported in `falhas` without losing the rest.
RetornoDistribuicao LeRetornoDistribuicao(xmlNodePtr retDistDFeInt);

} // namespace tulvar::fiscal
