#pragma once

#include "printing/DocumentoFiscalImpresso.h"
#include "printing/PapelFiscal.h"

// The DANFE of the NFC-e in the official layout, for 48 or 32 columns: the emitter, the items,
// the totals and payments with the change, the query address and the access key, the consumer,
// the number with its authorisation protocol (or the contingency message), the QR code of the
// document's supplement and its approximate taxes; in homologation, the warning that it has no
// fiscal value.

namespace tulvar::printing {

extern const char* const kHomologacaoNFCe;

TPapelFiscal DanfeNFCe(const TNFCeImpressa& nfce, int colunas);

} // namespace tulvar::printing
