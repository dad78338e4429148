#pragma once

#include "printing/DocumentoFiscalImpresso.h"
#include "printing/PapelFiscal.h"

// The three extracts of the CF-e SAT in the official layout, for 48 columns (80 mm) or 32
// (58 mm): the full extract, the summary one without the item lines, and the extract of a
// cancellation with the data of both documents.

namespace tulvar::printing {

TPapelFiscal ExtratoCFe(const TCFeImpresso& cfe, int colunas, bool resumido);
TPapelFiscal ExtratoCancelamentoCFe(const TCFeImpresso& cfe, const TCFeImpresso& cancelamento, int colunas);

// The QR code of a CF-e: key, date and time, total, the consumer's CPF/CNPJ and the device's
// signature, joined by "|".
QString QrCodeCFe(const TCFeImpresso& cfe);
// What the payment means' codes print as.
QString MeioPagamento(const QString& codigo);

} // namespace tulvar::printing
