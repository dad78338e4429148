#pragma once

// The trade bills ("duplicatas") of a note sold on credit: report `DuplicateNfe`, one form per
// installment with its order number and its amount in words.

#include "nfe/SaidasNFe.h"
#include "platform/report/Report.h"

class TParametros;
class QWidget;

namespace tulvar::nfe {

// "Está nota não é a prazo, impossivel gerar duplicata!"
QString MensagemNotaNaoAPrazo();

// Writes each installment's `valor_escrito` (the amount in words) in one transaction.
void GravaValoresEscritos(db::Connection& c, const NotaNFe& nota);

// The report of the note's installments in `pk` order, the issuer from the settings row and the
// logo `pLogo`. Reads `valor_escrito` as stored.
report::Report RelatorioDuplicatas(db::Connection& c, const NotaNFe& nota, const TParametros& parametros,
                                   const QString& logo);

// The action: for a note of `tipo` 1 ("Prazo") the amounts in words are written and the report
// runs through the output dialog; any other note gets the information box. False when nothing ran.
bool ImprimeDuplicatas(db::Connection& c, const NotaNFe& nota, const TParametros& parametros,
                       const QString& logo, QWidget* parent = nullptr);

} // namespace tulvar::nfe
