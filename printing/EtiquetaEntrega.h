#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "printing/ContextoImpressao.h"

// The delivery label of a sale: a 111 x 24 mm label with the customer, the sale's products
// (returned ones too) and services, the total and two Interleaved 2 of 5 barcodes of the sale's
// protocol number, printed with no dialog on the station's label printer.

namespace tulvar::printing {

// Drops and fills the station's label table ("TMP_" + station) with the product lines of the
// sale `numero`, then its service lines; the table stays for the report.
void PreparaTabelaEtiqueta(db::Connection& c, int estacao, qint64 numero);

// The label's template; its data view "codigoBarras" holds the label table's rows.
report::Report ModeloEtiqueta();

// Fills the label table, sets the parameters and prints the label on `impressora_etiqueta`, which
// is the default printer while it prints; the previous default comes back afterwards.
void ImprimeEtiqueta(const TContextoImpressao& k);

} // namespace tulvar::printing
