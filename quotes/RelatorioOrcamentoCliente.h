#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <memory>

// "Relatório Orçamentos Clientes/Período": every quote a customer was given in a period of issue
// dates, whatever its state, each with its product lines and its validity, and the grand totals;
// "Mostrar Valor:" shows the cash values ("V"), the credit ones ("P") or both ("T").

namespace tulvar::quotes {

// One row per product line of the customer's quotes issued between the two days (both included).
db::Result LinhasRelatorioOrcamentos(db::Connection& c, qint64 cliente, const QDate& de, const QDate& ate);

struct TFiltroRelatorioOrcamentos {
    qint64 cliente = 0;
    QDate de, ate;
    QString vencimento; // a validity date typed, shown on every quote; empty: each quote's own
    QString titulo;     // empty: the report's own title
    QString mostra = QStringLiteral("T");
    QString logo; // the converted logo file, when the fiscal settings have one
};

// The report over the rows read now, with its parameters.
std::unique_ptr<report::Report> RelatorioOrcamentosCliente(db::Connection& c,
                                                           const TFiltroRelatorioOrcamentos& f);

} // namespace tulvar::quotes
