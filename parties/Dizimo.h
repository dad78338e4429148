#pragma once

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

// The tithe report's run: the profit of the period's booked cash sales and of the installments
// received in it, and the tithe, a percentage of each row's profit summed.

namespace tulvar::parties {

struct Dizimo {
    // `numero`, `emissao`, `total`, `custo`, `lucro`: the cash sales by number, then the receipts
    // by sale number.
    db::Result linhas;
    // After each row: RT(tithe + percentage × profit / 100), from 0.
    Decimal total;
};

// The rows pass through `relatorio_dizimo`, a temporary table of the connection, so that two
// stations running the report never drop each other's rows. A receipt of a sale whose total is 0
// has no share of the sale's cost and is left out.
Dizimo CalculaDizimo(db::Connection& c, const Periodo& periodo, const Decimal& percentual);

} // namespace tulvar::parties
