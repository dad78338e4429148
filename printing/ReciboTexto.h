#pragma once

#include "printing/ContextoImpressao.h"

// The 48-column receipts that are not raw text: the text receipt of printer codes "01"/"03" when
// the operator declines the page report, and the receipt of code "02" sent through the receipt
// printer's library. One copy each. Errors reach the caller.

namespace tulvar::printing {

// On the text printer, through the print dialog of text jobs: `codigo` "03" preselects
// `outra_impressora`, "01" the program's default printer. A cancelled dialog prints nothing.
void ImprimeReciboTexto(const TContextoImpressao& k, const QString& codigo);

// Through the receipt printer's library on the port `porta`: the port closed, opened and closed
// again, each failure warned about without stopping the receipt.
void ImprimeReciboBobina(const TContextoImpressao& k);

} // namespace tulvar::printing
