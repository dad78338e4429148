#pragma once

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"

// The rows of the carrier, supplier and service lists and of the salesperson averages.

namespace tulvar::parties {

// Code order, or name order when `porNome`.
db::Result ConsultaTransportadoras(db::Connection& c, bool porNome);
db::Result ConsultaFornecedores(db::Connection& c, bool porNome);
db::Result ConsultaServicos(db::Connection& c, bool porNome);

// Per salesperson with sales having items issued in the period, whatever their document or
// booking state: `id`, `vendedor`, `vendas` (sales), `QTD` (items' quantities), `mpv` (QTD per
// sale) and `custo_medio` (the items' unit costs, not times the quantity, per sale).
db::Result ConsultaMediaVendedores(db::Connection& c, const Periodo& periodo);

} // namespace tulvar::parties
