#pragma once

// How the receivables' listings write an amount and a date of a row.

#include "parties/ListagemMatricial.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QStringList>

#include <functional>

#include <QString>

namespace tulvar::receivables {

// "#,##0.00"
QString Dinheiro(const Decimal& v);
// The row's date as the short date; blank when it has none.
QString DataDaLinha(const db::Result& r, int linha, const QString& coluna);

// The statements' heading before each row: the page ejected past line 58 and, at the top of a
// page, the banner in normal size, the lines `abaixo` prints in bold under it, and the column
// headings condensed.
void CabecalhoExtrato(parties::TListagemMatricial& banner, const std::function<void()>& abaixo,
                      const QStringList& colunas);

} // namespace tulvar::receivables
