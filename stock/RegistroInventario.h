#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>

// The fiscal inventory book: every product with stock and cost above 0, valued at its average
// purchase cost.
namespace tulvar::estoque {

struct TLinhaInventario {
    qint64 codigo = 0;
    QString nome, un;
    Decimal estoque, custoMedio, custoTotal;
};

// The average over every entry item of the product: the sum of `custo_total` over the sum of
// `qtd`; the product's own `custo` when it has no entry item, when the quantities add up to 0 or
// less, or when the average is not above 0. The average shown is rounded to 2 decimals and the
// total is the stock times the unrounded average, rounded to 2 (halves to even).
TLinhaInventario ValorInventario(qint64 codigo, const QString& nome, const QString& un,
                                 const Decimal& estoque, const Decimal& custo,
                                 const std::optional<Decimal>& qtdEntradas,
                                 const std::optional<Decimal>& totalEntradas);

// The lines by code or by name; the entry sums of every product in one aggregated read.
QList<TLinhaInventario> LeRegistroInventario(db::Connection& c, bool porNome);

// The dot-matrix listing: the frame, the product lines in condensed print, "A Transportar" with
// the running total when a page is full and at the end, then the empty line; no signature line.
void ImprimirRegistroInventario(print::TextPrinter& printer, const QString& nomeEmpresa,
                                const QString& titulo, const QList<TLinhaInventario>& linhas);

// The page report over the same lines, with `pEmpresa` and `pCabecalho`.
report::Report RelatorioRegistroInventario(const QList<TLinhaInventario>& linhas);

} // namespace tulvar::estoque
