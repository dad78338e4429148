#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

namespace tulvar::pos {

// The business type of a pharmacy: its lines carry the government programme's part.
constexpr int kTipoFarmacia = 4;

struct TTotaisVenda {
    Decimal produtos;  // product lines, the government part left out
    Decimal servicos;  // service lines
    Decimal datasus;   // the government programme's part of the product lines
    Decimal sub_total; // products and services
    Decimal total;     // the sub-total, or a table or room account's total with its service charge
};

// The sale's totals read from the work tables, as they are in the database: every caller writes
// its changed line first. A table or room sale (`numeroMesa` 1 or more) adds the service charge
// percentage `comissao` and the header's `juros` and takes off its `desconto`. Nothing is rounded
// here; the header's columns keep two decimals.
TTotaisVenda CalculaTotaisVenda(db::Connection& c, const TTabelasVenda& tabelas, int numeroMesa);

// Computes the totals and writes them into the header row: `sub_total`, `total` and, in a
// pharmacy, `subtotal_datasus` and `total_datasus`.
TTotaisVenda TotalizaVenda(db::Connection& c, const TTabelasVenda& tabelas, int tipoNegocio, int numeroMesa);

} // namespace tulvar::pos
