#pragma once

#include "platform/boleto/Boleto.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The remittance file (CNAB 400) of the component's titles, the form in which the bank registers
// them: a header, one detail per title with the extra records its bank's layout asks for, and a
// trailer; every record 400 characters, plain upper-case ASCII, ending in CR LF, numbered from 1
// in order. The remittance number is the file's sequence number where the bank's header has one.
// Each bank's records are a table of fields in its own source file, after that bank's layout.

namespace tulvar::boleto {

// The file's bytes. Refused with a message naming the field when a title or the beneficiary holds
// a value the bank's layout cannot carry, or when the bank has no remittance layout here.
QByteArray ArquivoRemessa(const Componente& c, qint64 numeroRemessa, const QDate& dataArquivo);
// The same, written to `arquivo` whole or not at all.
void GeraRemessa(const Componente& c, qint64 numeroRemessa, const QDate& dataArquivo, const QString& arquivo);
// The name of the file: the remittance number and ".rem".
QString NomeArquivoRemessa(qint64 numeroRemessa);
// The banks (their three digits) whose remittance files are written.
QStringList BancosComRemessa();

} // namespace tulvar::boleto
