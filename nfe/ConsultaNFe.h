#pragma once

// "Consulta Sefaz": what the authority says of a stored note, asked by the key of its document,
// and the completion of a note the authority authorised whose answer was never recorded.

#include "nfe/TransmissaoNFe.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>

namespace nfe {

struct TConsultaNFe {
    qint64 numero = 0;
    QString chave;     // `chave_nfe` before the query, the authority's key after it
    QString status;    // the cancellation's code (0 when not cancelled), " - " and the reason
    QString mensagem;  // the query's own reason
    QString protocolo; // the authorisation's protocol
    QDateTime dhRecbto;
    bool atualizada = false; // the note was completed from the answer
};

// The note as it stands before the query: its number and stored key.
TConsultaNFe NotaConsultaNFe(tulvar::db::Connection& c, qint64 numero, int loja);

// Asks the authority about note `numero` of store `loja` through the client `e` gives for its
// emission month (`e.estacao` finds the XML folder). An authorised answer (100, 150) on a note
// whose `arquivo_transmitido` is blank is recorded as the transmission records it, in one
// transaction (the stock taken once); any other answer, a cancelled one included, changes
// nothing. Throws Failure with "Arquivo XML não encontrado, …" when the note has no document, and
// with the reason of a failed query.
TConsultaNFe ConsultaNFe(tulvar::db::Connection& c, qint64 numero, int loja, const TEntradaTransmissaoNFe& e);

} // namespace nfe
