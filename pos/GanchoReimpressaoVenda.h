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
};

TReimpressaoVenda& ReimpressaoVenda();
// nullptr puts back the one that refuses.
void InstalaReimpressaoVenda(std::unique_ptr<TReimpressaoVenda> reimpressao);

} // namespace tulvar::pos
