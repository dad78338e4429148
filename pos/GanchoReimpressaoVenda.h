#pragma once

#include "platform/db/Connection.h"

#include <memory>

// Where the sales maintenance hands a stored sale to the printing for a reprint. The printing of
// sales builds on the sale and installs its copy here at its registration; until it does a reprint
// fails with a message instead of printing nothing.

namespace tulvar::pos {

class TReimpressaoVenda {
public:
    virtual ~TReimpressaoVenda();
    // Prints the stored sale `numero` once by the station's settings. Errors reach the caller.
    virtual void ImprimirVenda(db::Connection& c, qint64 numero);
    // The optical shop's receipt of the stored sale, copy `via` (1 or 2). Errors reach the caller.
    virtual void ImprimirVendaOtica(db::Connection& c, qint64 numero, int via);
    // The documents the sale produced: the NFC-e's DANFE; the CF-e's extract, of its cancellation
    // when the sale is no longer booked; the boletos of its open installments.
    virtual void ImprimirNFCe(db::Connection& c, qint64 numero);
    virtual void ImprimirExtratoSat(db::Connection& c, qint64 numero, bool lancado);
    virtual void ImprimirBoletos(db::Connection& c, qint64 numero);
    // The sale's page report on screen.
    virtual void MostrarPreview(db::Connection& c, qint64 numero);
};

TReimpressaoVenda& ReimpressaoVenda();
// nullptr puts back the one that refuses.
void InstalaReimpressaoVenda(std::unique_ptr<TReimpressaoVenda> reimpressao);

} // namespace tulvar::pos
