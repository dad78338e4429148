#pragma once

// The collection notice: one page per customer with the address and telephones, a box of the
// overdue installments at their current value and a box of those still to fall due, each with its
// subtotal, "Total Geral:", the notice lines `p1` to `p5` and the store's address (`p6` to `p8`)
// at the foot.

#include "parties/AtualizaContas.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <memory>

namespace tulvar::receivables {

// The store as the notice's foot shows it (the emitter columns of the fiscal settings).
struct EmitenteCobranca {
    QString nomeFantasia, telefone, logradouro, bairro, numero, cidade, uf;
};

// `pTelefone`, `p1` to `p8`: the interest lines only with `juros`.
void ParametrosCobranca(report::Report& r, const parties::ParametrosJuros& j, bool telefone, bool juros,
                        const EmitenteCobranca& e);

// The two boxes side by side: row by row of each customer, the n-th overdue installment
// (`v_` columns) beside the n-th one to fall due (`f_` columns), keyed by `codigo_cliente`.
std::shared_ptr<report::DataSource> TitulosCobranca(const db::Result& vencidas, const db::Result& aVencer);

// Over `Tabela` (the customers) and `Titulos` (TitulosCobranca).
report::Report RelatorioCobranca();

} // namespace tulvar::receivables
