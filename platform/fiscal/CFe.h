#pragma once

#include "platform/fiscal/SatSoftware.h"
#include "platform/fiscal/Xml.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tulvar::fiscal {

// What a device refuses in the sale data: its return code (6004 binding, 6010 content) and the
// message naming the tag.
struct RecusaSat {
    int codigo = 6010;
    QString mensagem;
};

// The checks a SAT makes on the sale data it receives (the application's tags of the CF-e).
std::optional<RecusaSat> ValidaDadosVenda(const DocumentoXml& dados, const ConfiguracaoSat& cfg);

// The parts a device adds to the sale data.
struct CompletaCFe {
    QString serie; // 9 digits
    int nCFe = 0;
    QString cNF; // 6 digits
    QDateTime emissao;
};
// The CF-e completed in place (ide, emit, item values, totals, change, `infCFe` Id); the key.
// Throws RecusaSat-worthy Failure when the payments do not cover the total.
QString CompletaDadosVenda(DocumentoXml& dados, const ConfiguracaoSat& cfg, const CompletaCFe& c);

// The cancellation data of an issued CF-e (`CFeCanc`, as `CFe2CFeCanc` builds it): the key in
// `chCanc`, the software house, its signature and the cash register of the CF-e's `ide`, and its
// buyer. Throws Failure when the CF-e has no key.
QByteArray MontaCancelamentoCFe(const QByteArray& cfe);

// The cancellation data completed as the device completes it (number, date and time, emitter,
// total, the cancellation's own key); that key.
QString CompletaCancelamento(DocumentoXml& dados, const DocumentoXml& cfe, const ConfiguracaoSat& cfg,
                             const CompletaCFe& c);

} // namespace tulvar::fiscal
