#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/report/Report.h"

#include <QString>

class QWidget;

// The component's titles printed in its layout ("Padrao", "Carne", "Fatura", "PadraoEntrega") as a
// page report: the payer's receipt, the compensation slip with the digitable line and the barcode
// in Interleaved 2 of 5, the bank's logo from the logo folder when it holds one. The bank must be
// one the engine supports; a title its rules refuse stops the whole print with the message.

namespace tulvar::boleto {

// The report of the component's titles, one data row per title.
report::Report RelatorioBoletos(const Componente& c);
// Through the print dialog: preview, printer or PDF file, as the user chooses. False when cancelled.
bool ImprimeBoletos(const Componente& c, QWidget* parent = nullptr);
// The PDF file of the titles.
void GeraPDFBoletos(const Componente& c, const QString& arquivo);

} // namespace tulvar::boleto
