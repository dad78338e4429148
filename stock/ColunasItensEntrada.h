#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorValor.h"
#include "stock/ItensEntrada.h"

#include <QHash>
#include <QStringList>

// The entry item grid's columns: their order and captions, the ones the footer sums, how a
// number cell shows its value and how far its editor goes.

namespace tulvar::estoque {

// In the grid's order: the column and its caption.
const QList<ui::ResultModel::Column>& ColunasItensEntrada();
// "Custo Total", the taxes, the expense, the discount and the freight.
const QStringList& ColunasSomadasItensEntrada();
// Amounts, quantities and percentages (not the codes nor the texts).
bool ColunaNumericaItem(const QString& coluna);
// "#,##0.00"; "Custo UN" with the entry's decimals, the four price columns with 3 under the
// station's settings, quantities with a third decimal when they have one.
QString TextoValorItem(const TParametrosItens& p, const QString& coluna, const Decimal& valor);
// The editor of each number column: the decimals its cell shows and the largest value its column
// stores (read from the table's own precision and scale).
QHash<QString, TLimitesValor> LimitesItensEntrada(db::Connection& c, const TParametrosItens& p);

} // namespace tulvar::estoque
