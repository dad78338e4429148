#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The recovery file of a station: a fiscal document that the SAT device or the authority accepted,
// or a coupon the fiscal printer printed, whose sale then could not be booked. It is written at
// once, outside the transaction, so that the document can be cancelled or tied to a new booking.

namespace tulvar::pos {

struct TDocumentoPendente {
    QDateTime momento;
    QString estacao;
    QString np;        // "S" CF-e, "N" NFC-e, "C" coupon
    QString chave;     // the access key as the device or the authority gave it
    QString numero;    // the CF-e, NFC-e or coupon number
    QString protocolo; // the NFC-e authorisation protocol
    QString xml;
    QString erro; // why the booking failed
};

// `<pasta>/Recuperacao/DocumentosNaoLancados_<estacao>.jsonl`: one document per line.
QString ArquivoRecuperacao(const QString& pasta, const QString& estacao);
// Appends the document and flushes it to the disk; throws Failure when it cannot be written.
void GravaDocumentoPendente(const QString& pasta, const TDocumentoPendente& d);
// Every document of the file, in the order written (none when there is no file).
QList<TDocumentoPendente> DocumentosPendentes(const QString& pasta, const QString& estacao);

} // namespace tulvar::pos
