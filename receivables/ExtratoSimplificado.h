#pragma once

// The counter's strip of a customer's open installments: those not yet due, then the overdue
// ones with their interest to a date, 48 columns wide.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

namespace tulvar::receivables {

// `vencimento`, `valor` of the open installments due on `hoje` or later.
db::Result ConsultaParcelasAVencer(db::Connection& c, qint64 cliente, const QDate& hoje);
// `vencimento`, `valor`, `valor_com_juros` of the open installments due before `hoje`.
db::Result ConsultaParcelasVencidas(db::Connection& c, qint64 cliente, const Decimal& juros,
                                    const QDate& hoje);

// "Cliente: 12 - NOME", cut to the strip's 48 columns.
QString TextoClienteSimplificado(qint64 cliente, const QString& nome);

// The strip at the top of one page; a section without rows is left out.
void ImprimirExtratoSimplificado(print::TextPrinter& printer, const QString& nomeEmpresa,
                                 const QString& textoCliente, const db::Result& aVencer,
                                 const db::Result& vencidas);

// The page report, 102 mm wide, over the views `tabela` (not yet due) and `Tabela2` (overdue).
report::Report RelatorioExtratoSimplificado();

} // namespace tulvar::receivables
