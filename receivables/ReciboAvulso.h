#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "shell/ConfigSistema.h"

#include <QDate>
#include <QString>

namespace tulvar::print {
class TextPrinter;
}

// The stand-alone payment receipt: what the operator typed, printed on a dot-matrix printer or as
// a page report. No posting stands behind it and nothing in the database changes.
namespace tulvar::receivables {

struct TReciboAvulso {
    QString codigo_cliente; // as typed; may be empty
    QString nome_cliente;
    QDate data;
    Decimal valor;
    QString cidade;
    QString referente;
};

// The amount as the screen shows it: two decimals, no thousands separator, a negative one in
// brackets ("150,00", "(3,50)").
QString ValorReciboAvulso(const Decimal& valor);
// cidade + "," + day + " De " + month + " De " + year, as the dot-matrix receipt dates itself.
QString DataReciboAvulso(const QString& cidade, const QDate& data);

// The dot-matrix receipt on `impressora` (its print dialog as the printer is set). False when the
// dialog was given up.
bool ImprimeReciboAvulsoMatricial(print::TextPrinter& impressora, const TConfigSistema& empresa,
                                  const TReciboAvulso& recibo);

// The page report "RelatorioReciboAvulso": the customer's registered name and address (view
// "Clientes") and the fourteen parameters.
report::Report RelatorioReciboAvulso();
report::Report PreparaReciboAvulso(db::Connection& c, const TConfigSistema& empresa,
                                   const TReciboAvulso& recibo);

} // namespace tulvar::receivables
