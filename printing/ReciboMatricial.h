#pragma once

#include "printing/ContextoImpressao.h"

// The receipt of printer code "05": 80 columns of plain text on the dot-matrix printer, one copy.
// From the sale screen it goes to `outra_impressora` (the program's default printer comes back
// afterwards), from the sales list to the current default printer. The paper is fed by the
// settings' lines plus the receipt's own adjustment, never backwards. An error ends the job and
// reaches the caller once the printer is put back.

namespace tulvar::printing {

void ImprimeReciboMatricial(const TContextoImpressao& k);

} // namespace tulvar::printing
