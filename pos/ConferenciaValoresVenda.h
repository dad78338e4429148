#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <optional>

// The amounts of a sale checked once more right before its booking starts, as the header work
// row holds them (what the booking copies) and as the payment dialog handed the down payment
// over: whatever the screen showed, no negative discount, means of payment or total, no
// discount past what the sale is worth and no change past what was paid is booked.

namespace tulvar::pos {

// The refusal, naming the field ("Desconto inválido: maior que o valor da venda."), or nothing.
// The read of the header ConfereValoresVenda starts with.
db::Read LeituraValoresVenda(const TTabelasVenda& tabelas);
std::optional<QString> ConfereValoresVenda(db::Connection& c, const TTabelasVenda& tabelas,
                                           const TVendaTela& venda);

} // namespace tulvar::pos
