#pragma once

// The reversal of a return, on the day it was made: the purchase credit the return gave is taken
// back, its cash refund reversed, the sale's installments restored and the goods taken out of
// stock again, in one transaction. A line whose credit was spent cannot be reversed.

#include "platform/db/Connection.h"

#include <optional>

namespace tulvar::sales {

struct TContextoDevolucao;

enum class TResultadoEstornoDevolucao {
    Nada,      // the line is not returned, or the user said No
    Estornada, // committed
    Recusada,  // refused with its message; nothing changed
};

// `Estorna_DevolucaoClick` without its window, for line `pk` of sale `numero`: the question, the
// transaction and the refusals. A database failure is thrown with nothing changed.
TResultadoEstornoDevolucao EstornaDevolucao(db::Connection& c, qint64 numero, qint64 pk,
                                            const TContextoDevolucao& k);

} // namespace tulvar::sales
