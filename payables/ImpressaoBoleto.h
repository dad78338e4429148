#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"

#include <QString>

class QWidget;

// The boletos of receivables of one boleto, printed again (the main window's ImprimirBoleto): the
// boleto of the first receivable with its account, bank and layout, the beneficiary from the
// boleto row, one title per receivable (its own due date, issue date, amount, nosso número, and
// its document and installment as the document number), through the print dialog.

namespace tulvar::payables {

// What a print needs of the station.
struct TEstacaoBoleto {
    int estacao = 0;
    QString pastaPrograma; // where "Bancos" is made when the settings' folder is missing
};

// The component set up and filled for the receivables (`receber` rows with `numero_parcela`).
// Refused with a message, the component untouched, when they have no boleto or its bank or layout
// is one the engine does not know or support.
void PreparaBoletosReceber(db::Connection& c, const db::Result& receber, const TEstacaoBoleto& e,
                           boleto::Componente& componente);
// The same, then printed. False when the user cancelled the print dialog.
bool ImprimirBoleto(db::Connection& c, const db::Result& receber, const TEstacaoBoleto& e,
                    boleto::Componente& componente, QWidget* parent = nullptr);

// The two prints the printing of sales reaches through its hook (installed at start), on the main
// window's connection, station and component: the titles a booking left in the component, and the
// boletos of receivables.
void ImprimirBoletosComponente(boleto::Componente& componente);
void ImprimirBoletosReceberMenu(const db::Result& receber);

} // namespace tulvar::payables
