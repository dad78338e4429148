#pragma once

// The collection commission: the installments settled more than a number of days late in a
// period, each with a percentage of what was received, and under each receipt the customer's
// qualifying installments three across.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

namespace tulvar::receivables {

struct FiltroComissoesCobranca {
    parties::Periodo periodo;
    Decimal percentual;
    // Only installments settled strictly more days late than this count.
    qint64 diasAtraso = 0;
};

// `tabela`: one row per installment (its `lancamento` is kept so that two equal receipts of a
// customer stay two rows), with `codigo_cliente`, `nome_cliente`, `data_recebimento`,
// `valor_recebido` and the commission `valor`, rounded by the database to two decimals; by
// settlement date and name.
db::Result ConsultaComissoesCobranca(db::Connection& c, const FiltroComissoesCobranca& f);
// `tabela2`: `codigo_cliente`, `vencimento`, `abc`, `dias_atraso`, `data_recebimento` of the same
// installments, by due date.
db::Result ConsultaParcelasComissoes(db::Connection& c, const FiltroComissoesCobranca& f);

// Over `DataView1` (the receipts) and `DataView2` (the installments); takes `Pcabecalho` and
// `Pobs`. No totals.
report::Report RelatorioComissoesCobranca();

} // namespace tulvar::receivables
