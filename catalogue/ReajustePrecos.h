#pragma once

// The price readjustment: every product's cash price raised or lowered by a percentage or an
// amount, then every credit price recomputed from the new cash price and the interest, in two
// set-based statements of one serializable transaction with the product table locked.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <functional>

enum class TipoValorReajuste { Percentual = 0, Reais = 1 };
enum class SentidoReajuste { Acrescentar = 0, Descontar = 1 };

// The display format of the value editor for the two choices.
QString FormatoValorReajuste(TipoValorReajuste tipo, SentidoReajuste sentido);

struct ResultadoReajuste {
    qint64 alterados = 0;
    // Products whose price would go below zero; when any, nothing was changed.
    qint64 negativos = 0;
};

// Runs the readjustment; a database failure rolls it back and reaches the caller. Results are
// rounded to the decimals of each price column (half away from zero, as the column's own scale).
// `antesDoCommit` runs with the lock held and both statements run (tests).
ResultadoReajuste ReajustaPrecos(tulvar::db::Connection& conexao, TipoValorReajuste tipo,
                                 SentidoReajuste sentido, const tulvar::Decimal& valor,
                                 const std::function<void()>& antesDoCommit = {});
