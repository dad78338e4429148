#pragma once

// The hand-set taxes of one NF-e product line: what each edited rate, reduction or percentage
// recomputes, and the line's tax columns read and written. Plain rules, without a window.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nfe {

// The tax columns of a line by lower-case name: amounts and rates as Decimal, codes as text.
using TLinhaImpostos = QMap<QString, QVariant>;

// The `nota2` columns the tax dialog shows and edits.
const QStringList& ColunasImpostos();

// The line's IPI is computed by value per unit: "V", or no type chosen.
bool IpiPorValor(const TLinhaImpostos& l);
// The IPI type's switch: by value the percentage base, reduction and rate are 0; by percentage
// the quantity and the value per unit are 0.
void AplicaTipoIpi(TLinhaImpostos& l);

// A field of the dialog changed to `valor`: the field takes it and what depends on it follows,
// on a line of `total` in the store's tax regime. A code list's entry keeps its code. A blank
// interstate percentage (an invalid `valor`) changes nothing. Amounts are exact and stored to
// the cent, halves to even.
void AlteraImposto(TLinhaImpostos& l, const QString& campo, const QVariant& valor,
                   const tulvar::Decimal& total, int regime);

// The line `pk` of the store: its tax columns and `valor_total`.
TLinhaImpostos LeImpostosLinha(tulvar::db::Connection& c, int loja, qint64 pk);
// The line's tax columns written as they stand.
void GravaImpostosLinha(tulvar::db::Connection& c, int loja, qint64 pk, const TLinhaImpostos& l);

} // namespace nfe
