#pragma once

// Sending a stored, signed NF-e to its authority and recording what the authority answered: the
// key, protocol and receipt, the status, the transmitted document and the stock of the lines
// whose CFOP takes it, in one transaction once the answer is in.

#include "platform/db/Connection.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QString>

#include <functional>

namespace nfe {

struct TEntradaTransmissaoNFe {
    int estacao = 1;
    // The station's client of the authority, for the note's emission month (its transmitted
    // folder) — built when the transmission needs it.
    std::function<tulvar::fiscal::ClienteNFe(const QDate& emissao)> cliente;
    QString usuario; // the stock log's stamp
    // Runs inside the recording transaction, after every statement (tests make it fail).
    std::function<void(tulvar::db::Connection&)> aoGravar;
};

enum class ResultadoTransmissaoNFe {
    JaTransmitida, // the query found it authorised: recorded, nothing sent
    Autorizada,
    Denegada,
};

struct TTransmissaoNFe {
    ResultadoTransmissaoNFe resultado = ResultadoTransmissaoNFe::Autorizada;
    tulvar::fiscal::RetornoNFe retorno;
};

// Authorised for every check of the manager: 100 and the late authorisation 150.
bool AutorizadaNFe(int cstat);
bool DenegadaNFe(int cstat);

// The authority's answer on an authorised or denied note `numero` of store `loja`, in one
// transaction: `GravaChaveNFE` (the receipt is the batch's, else the protocol), the status and
// code, the `nfeProc` as `arquivo_transmitido` and `nome_arquivo`, and, with `baixaEstoque`, the
// stock decrement (taken once). Database failures reach the caller with nothing written.
void GravaRespostaNFe(tulvar::db::Connection& c, qint64 numero, int loja, const tulvar::fiscal::RetornoNFe& r,
                      const QString& nomeArquivo, bool baixaEstoque, const TEntradaTransmissaoNFe& e);

// Transmits note `numero` of store `loja`. Throws Failure with the text to show: the contingency
// form's, the missing document's, "Ocorreu o Seguinte Erro na Transmissão da nota: …" for a
// rejection or a failed exchange (the note's `arquivo_transmitido` emptied when the send itself
// failed), and the recording failure's, which names the key.
TTransmissaoNFe TransmiteNFe(tulvar::db::Connection& c, qint64 numero, int loja,
                             const TEntradaTransmissaoNFe& e);

// `GravaChaveNFE`: key, protocol and receipt of note `numero` of store `loja`, on their own.
void GravaChaveNFE(tulvar::db::Connection& c, const QString& chave, qint64 numero, int loja,
                   const QString& protocolo, const QString& recibo);

// The stock decrement of an authorised note, once: the lines whose CFOP has `baixar_estoque_nfe`
// lose their quantity from the product's stock, in product order, each with its log row, and the
// note records that its stock was taken. Nothing when it was taken already. Runs in the caller's
// transaction.
void AtualizaEstoqueProdutoNFe(tulvar::db::Connection& c, qint64 numero, int loja, const QString& usuario);

// The stock of a cancelled note given back, once: what the decrement took goes back to each
// product, in product order, each with its log row, and the note records that it was given back.
// Nothing when the note's stock was never taken or was given back already. Runs in the caller's
// transaction.
void DevolveEstoqueProdutoNFe(tulvar::db::Connection& c, qint64 numero, int loja, const QString& usuario);

} // namespace nfe
