#pragma once

#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <memory>

// Where the booking hands a sale to the receipt printing. The printing of sales builds on the
// sale and installs itself here; until it does nothing is printed and every call answers "not
// printed", so that an order is booked with the warning to reprint it from the sales maintenance
// and a fiscal-printer coupon is not booked at all.

namespace tulvar::pos {

// The sale as the printing receives it: the station's work tables (header, installments, card
// installments, cheques, services and boleto rows) and the booked sale's number. For an order
// the lines are the booked ones (`vendas2` of the sale, with their discounts), otherwise the work
// lines.
struct TVendaImpressao {
    const TTabelasVenda* tabelas = nullptr;
    qint64 numero = 0;
    QString np;
    bool linhasLancadas = false;
};

class TImpressaoVenda {
public:
    virtual ~TImpressaoVenda();
    // Prints the sale by the station's settings; true when it was printed. For a coupon ("C") it is
    // called inside the booking's transaction, before the commit: it prints the fiscal coupon,
    // writes the coupon's number into the booked header's `documento` through `c`, and must ask
    // nothing (the booking shows its messages once the transaction is over).
    virtual bool ImprimirVenda(db::Connection& c, const TVendaImpressao& venda);
    // The optical shop's receipt, copy `via` (1 or 2); true when it was printed.
    virtual bool ImprimirVendaOtica(db::Connection& c, const TVendaImpressao& venda, int via);
};

// The printing in use; the one that prints nothing until another is installed (nullptr puts it
// back).
TImpressaoVenda& ImpressaoVenda();
void InstalaImpressaoVenda(std::unique_ptr<TImpressaoVenda> impressao);

} // namespace tulvar::pos
