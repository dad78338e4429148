#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

// The movement statement of one product over a period: what came in through posted purchase
// entries and went out through booked sales, as quantities and values; no balance.
namespace tulvar::estoque {

struct TTotaisExtrato {
    Decimal entradasQtd, entradasValor, vendasQtd, vendasValor;
};

// The four totals in one statement, both end dates included; a total over no item is 0.
TTotaisExtrato LeExtratoProduto(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate);

// The four totals as the page report's view "tabela" reads them.
db::Result ResultadoExtrato(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate);

// The dot-matrix listing: the frame with the period under the company line, "Produto: ", the
// centred "Entradas" and "Saídas", the column and dash lines and the one row; no signature line.
void ImprimirExtratoProdutos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                             const QString& periodo, const QString& nomeProduto, const TTotaisExtrato& t);

// The page report `RvProject` of the statement: `pEmpresa`, `pCabecalho`, `pObs`, `pNomeProduto`
// and the view "tabela".
report::Report RelatorioExtratoProdutos();

} // namespace tulvar::estoque
