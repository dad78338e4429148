#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <optional>

// What a customer bought in the sale behind an installment: the sale's header, items and
// installments, and what the items would cost today at the register's cash and credit prices.

namespace tulvar::receivables {

struct TCompraCliente {
    db::Result venda;    // the `vendas1` row (none: the number is not a sale)
    db::Result itens;    // `vendas2`, in their order
    db::Result parcelas; // `vendas3`, in their order
    Decimal total_vista; // the items' quantities at today's cash prices
    Decimal total_prazo; // and at today's credit prices
};

// The sale of that number; without a number, or a number that is no sale, everything empty and
// both totals zero. Each item's share is kept to four decimals; an item whose product left the
// register adds nothing.
TCompraCliente LeCompraCliente(db::Connection& c, const std::optional<qint64>& numero);

} // namespace tulvar::receivables
