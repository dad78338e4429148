#pragma once

// The pieces a return and its reversal share: the split of a partly returned line, the goods of
// returned lines put back into stock (product, kit components, lot and size/colour rows, with
// their history) and taken out again, and the amounts as the log texts show them.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tulvar::sales {

struct TContextoDevolucao;

// "#,##0.00".
QString Valor2(const Decimal& d);
// The keys as an array literal for `= ANY(CAST(:p AS integer[]))`.
QString ListaChaves(const QList<qint64>& pks);

// The two parts of a line of quantity Q of which R is returned. The unit discount is the line's
// discount over Q to four decimals; the returned part's discount is R times it, to cents, and the
// kept part takes the rest, so the two always add up to the line's discount.
struct TParteLinha {
    Decimal qtd, desconto, valor_total;
};
struct TDivisaoLinha {
    TParteLinha mantida, devolvida;
};
TDivisaoLinha DivisaoLinha(const Decimal& qtd, const Decimal& devolvida, const Decimal& valorUn,
                           const Decimal& desconto);
// Stores the split of line `pk`: the line keeps its part, a new line of the sale holds the
// returned part, the size/colour and lot rows follow the returned quantities to it and a kit's
// component rows are shared between the two parts. Inside the caller's transaction; answers the
// new line's key.
qint64 DivideLinha(db::Connection& c, qint64 pk, const TDivisaoLinha& d, int estacao, const QDate& hoje);

// Locks the products of the lines and of their kit rows, in code order, as the booking does.
void TravaProdutosLinhas(db::Connection& c, const QList<qint64>& pks);

// The line's lot rows (when sold by lot) and size/colour rows (when sold by size and colour) back
// into their stock, each marked returned whole; the text of the return's log for them.
QString DevolveDecomposicao(db::Connection& c, qint64 numero, qint64 pk, qint64 produto, bool lote,
                            bool grade);
// The returned quantity of the lines back into their products' stock and each kit line's
// components back into theirs, with their history rows.
void DevolveEstoqueLinhas(db::Connection& c, const QList<qint64>& pks, const TContextoDevolucao& k);
// The reversal: the goods of returned lines out of stock again, each line's lot rows or else its
// size/colour rows, the products and, for a product that is a kit, its components; the lines
// keep their returned quantities until the caller clears them.
void RetiraEstoqueLinhas(db::Connection& c, const QList<qint64>& pks, const TContextoDevolucao& k);

} // namespace tulvar::sales
