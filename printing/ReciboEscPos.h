#pragma once

#include "printing/ContextoImpressao.h"

// The receipts of printer codes "04" (48 columns, ESC/POS) and "06" (40 columns): one copy each,
// raw text on the station's receipt printer. Errors reach the caller, after the job was closed and
// the program's default printer put back.

namespace tulvar::printing {

void ImprimeReciboEscPos(const TContextoImpressao& k);
void ImprimeRecibo40Colunas(const TContextoImpressao& k);

} // namespace tulvar::printing
