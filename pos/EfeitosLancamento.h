#pragma once

#include "pos/LinhasLancamento.h"

// The effects of a booked sale on what other stations share (the customer, stock, receivables
// and the cash session, boletos and their counter). Each is a place of the booking's frame, run
// inside its transaction at its step; they come late, in one fixed order (products by code, their
// size/colour and lot rows, the customer, the counters), so that two bookings never wait on each
// other in a circle and a slow fiscal device never holds another station's sale.

namespace tulvar::pos {

// The customer's last purchase, salesperson and points, and the store credit.
void EfeitoClienteCredito(TContextoLancamento& k);
// The sale's boleto row and the boleto component.
void EfeitoBoletos(TContextoLancamento& k);
// Stock and its history for the lines, kit components, sizes and colours and lots; the
// consignment line returned.
void EfeitoEstoque(TContextoLancamento& k);
// Receivables, the installment, card and cheque rows and the down payment's cash movement.
void EfeitoReceberCaixa(TContextoLancamento& k);

} // namespace tulvar::pos
