#pragma once

#include "pos/PuxadasVenda.h"

#include <functional>

// A restaurant table's or a hotel room's account paid as a sale: its lines come into the sale
// through the item entry (for the columns the account does not carry) and keep the account's own
// names, quantities and prices; a stay adds its daily-rate service. The account is emptied and the
// table or room freed by the booking.

namespace tulvar::pos {

// The item entry of a line, run with stock questions off.
using TEntraCodigoConta = std::function<void(qint64 pk, const QString& codigo)>;

// `EfetuarVendaMesa`: the table is marked awaiting payment at once (status 2, outside any
// transaction), the header takes the table's number, seller, service charge and totals, and every
// line not cancelled comes in. The sale is not totalled here. A table that does not exist fails.
void CarregaContaMesa(db::Connection& c, const TTabelasVenda& t, int numero, const TEntraCodigoConta& entra);

// `EfetuarVendaApto`: the header takes the room's number, seller, guest, the guest's advance and
// totals; every line not cancelled comes in, then one service row for the stay. The room's status
// is left alone. A room that does not exist fails.
void CarregaContaApartamento(db::Connection& c, const TTabelasVenda& t, int numero,
                             const TEntraCodigoConta& entra);

} // namespace tulvar::pos
