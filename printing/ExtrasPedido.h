#pragma once

#include "platform/db/Connection.h"
#include "printing/ContextoImpressao.h"

// What follows an order's receipt: the pharmacy programme's voucher, the order tickets with their
// call numbers, and the romaneio of the items taken from the stockroom.

namespace tulvar::printing {

// The next call number of the day, for every station: the first of a day is 1. Drawn in a
// transaction of its own under a lock that two stations cannot both hold, so no two draws give
// one number; today is the database's date.
int GeraChamada(db::Connection& c);

// The voucher file as a raw job on `outra_impressora` when it names a known printer, else on the
// default printer; the file is deleted once the printer took the job. A missing or unreadable
// file is warned about and skipped.
void ImprimeComprovanteFarmacia(const TContextoImpressao& k);
// The same voucher after a SAT extract: on the default printer, the file left in place.
void ImprimeFPNaoFiscal(const TContextoImpressao& k);

// The order tickets in two copies on `outra_impressora`: a product marked for a new call opens
// a ticket with a number drawn for the first copy and repeated on the second.
void ImprimeChamada(const TContextoImpressao& k);

// The romaneio by printer code: "01", "03", "05" as text on `outra_impressora`, "02" through the
// receipt printer's library, "04" as raw text on `outra_impressora`; any other code prints nothing.
void ImprimeRomaneio(const TContextoImpressao& k);

} // namespace tulvar::printing
