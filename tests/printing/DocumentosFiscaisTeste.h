#pragma once

// The fixture documents of the fiscal receipts' tests (tests/printing/dados): a CF-e SAT with a
// discount, a card, change and the consumer's CPF, its cancellation, and an NFC-e authorised in
// homologation; their keys and what their QR codes hold.

#include "tests/support/Golden.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tulvar::test {

inline QByteArray DocumentoFiscalTeste(const QString& nome) {
    QFile f(QFileInfo(goldenPath(__FILE__, nome)).dir().filePath(QStringLiteral("../dados/") + nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline const QString kChaveCFeTeste = QStringLiteral("35261214200166000166599000123450001234567890");
inline const QString kChaveCancTeste = QStringLiteral("35261214200166000166599000123450001244567891");

inline QString Entre(const QByteArray& xml, const char* tag) {
    const QByteArray abre = "<" + QByteArray(tag) + ">";
    const QByteArray fecha = "</" + QByteArray(tag) + ">";
    const qsizetype i = xml.indexOf(abre) + abre.size();
    return QString::fromUtf8(xml.mid(i, xml.indexOf(fecha) - i));
}

// Key, date and time, total, CPF and the device's signature of the fixture CF-e and its
// cancellation; the NFC-e's `infNFeSupl/qrCode`.
inline QString QrCFeTeste() {
    return kChaveCFeTeste + QStringLiteral("|20261215103000|25.01|12345678909|") +
           Entre(DocumentoFiscalTeste(QStringLiteral("cfe.xml")), "assinaturaQRCODE");
}
inline QString QrCancTeste() {
    return kChaveCancTeste + QStringLiteral("|20261215104500|25.01|12345678909|") +
           Entre(DocumentoFiscalTeste(QStringLiteral("cfe_cancelamento.xml")), "assinaturaQRCODE");
}
inline QString QrNFCeTeste() {
    return Entre(DocumentoFiscalTeste(QStringLiteral("nfce.xml")), "qrCode");
}

} // namespace tulvar::test
