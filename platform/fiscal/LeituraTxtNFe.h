#pragma once

// The pipe-delimited text form of the NF-e 4.00 that issuers exchange ("NOTAFISCAL|1|", then one
// record per line), read into the same document model as the XML.

#include "platform/fiscal/LeituraNFe.h"

#include <QByteArray>
#include <QList>

namespace tulvar::fiscal {

// True when the bytes begin as the text form does (its first record "NOTAFISCAL").
bool PareceTxtNFe(const QByteArray& bytes);

// Every note of the file, in order. The records whose fields the program keeps are read into the
// model; the other records of the layout are passed over; a record the layout does not have, a
// field count it does not know, a field that does not fit its type (a number, a date, a code of
// digits) or a line longer than the layout allows is refused with its line number (Failure).
QList<NFeLida> LeTxtNFe(const QByteArray& bytes);

} // namespace tulvar::fiscal
