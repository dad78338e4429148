#pragma once

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"

// The rows of the two commission screens. Neither computes a commission: both read the amounts
// stored on each sale when it was booked.

namespace tulvar::parties {

// One line per salesperson, in name order, with the booked sales issued in the period summed
// (`codigo_vendedor`, `nome_vendedor`, `total`, `valor_comissao`, `valor_comissao_prazo`,
// `atendimentos`); a salesperson without such sales has zeros and 0 attendances.
db::Result ConsultaComissoesResumo(db::Connection& c, const Periodo& periodo);

// The sales of one salesperson issued in the period (`numero`, `np`, `documento`, `emissao`,
// `tipo`, `total`, `valor_comissao`, `valor_comissao_prazo`, `codigo_cliente`, `nome_cliente`,
// `total_comissoes`, an empty commission counted as 0).
// Without `validaEstornos`: the booked ones, by kind, date and number. With it: every sale whose
// fiscal document was not cancelled, booked or not, by date and number, its total less the
// store-credit voucher and the returned items (each less its discount).
db::Result ConsultaComissoesVendedor(db::Connection& c, qint64 vendedor, const Periodo& periodo,
                                     bool validaEstornos);

// The salesperson's name, or nothing when the code is not registered.
db::Result ConsultaVendedor(db::Connection& c, qint64 codigo);

} // namespace tulvar::parties
