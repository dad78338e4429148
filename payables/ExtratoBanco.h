#pragma once

// The statement of one bank account over a period: its entries by entry number with the balances
// stored on each, and the credits, the debits and their difference. A deleted entry is printed
// marked "excluído" but counts in no total, as it counts in no balance.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>

namespace tulvar::payables {

// "Lanc. Baixados" (`baixa` "S"), "Lanc. Não Baixados" ("N"), "Todos".
enum class OpcaoExtrato { Baixados, NaoBaixados, Todos };

struct FiltroExtrato {
    qint64 conta = 0;
    QDate de, ate; // entry date `data`, both included
    OpcaoExtrato opcao = OpcaoExtrato::Todos;
};

struct TotaisExtrato {
    Decimal debito, credito;
    Decimal saldo() const { return credito - debito; }
};

// `tabela`: the entries chosen, by `codigo`.
db::Result ConsultaExtrato(db::Connection& c, const FiltroExtrato& f);
// The sums over the same entries, the deleted ones left out.
TotaisExtrato TotaisDoExtrato(db::Connection& c, const FiltroExtrato& f);
// `nome_conta` + " - " + `nome_banco` of the account.
QString NomeContaBanco(db::Connection& c, qint64 conta);

// Parameters `D`, `C`, `S` (already formatted), `X` and `Pobs`.
report::Report RelatorioExtratoBanco();

// "#,##0.00" of the totals.
QString TextoTotalExtrato(const Decimal& valor);

} // namespace tulvar::payables
