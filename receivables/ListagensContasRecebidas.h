#pragma once

// The received installments' two dot-matrix listings: grouped by receipt date, and grouped by
// customer code. Condensed detail lines of up to 134 columns, a subtotal per group, the total,
// and the sum of the partial payments ("*").

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "receivables/ListagensContasReceber.h"

namespace tulvar::receivables {

// By receipt date (1) and by customer code (2).
enum class ListagemRecebidas { DataRecebimento = 1, Cliente = 2 };

// The page is fed before a row once the current line passes this one.
inline constexpr int kUltimaLinhaRecebidas = 56;

// The whole listing as one job on `printer`, over the rows of the run's table in their order.
// False when the user gave up in the print dialog: nothing was printed.
bool ImprimirListagemRecebidas(print::TextPrinter& printer, ListagemRecebidas tipo,
                               const CabecalhoContas& cab, const db::Result& tabela);

} // namespace tulvar::receivables
