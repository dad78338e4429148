#pragma once

// The lists of the recurring items: the fixed revenues charged to customers, by revenue type with
// each type's total, and the fixed expenses owed to suppliers, each with the grand total of what
// is listed.

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <optional>

namespace tulvar::payables {

// "Todas", "Ativas" (`ativo` "S"), "Desativas" (`ativo` "N").
enum class SituacaoFixa { Todas, Ativas, Desativas };

struct FiltroFixas {
    SituacaoFixa situacao = SituacaoFixa::Todas;
    std::optional<qint64> codigo;       // the customer or the supplier
    std::optional<qint64> departamento; // the revenues only
};

// "Selecionar " + the caption of the choice.
QString ObsSituacaoFixa(SituacaoFixa s);

// `tabela`: the revenues whose customer and type exist, by type code and customer name, with the
// type's `nome` and the customer's `fantasia`.
db::Result ConsultaReceitasFixas(db::Connection& c, const FiltroFixas& f);
// Grouped by type with "Total.:" after each and "Total Geral .:" at the end; parameter `obs`.
report::Report RelatorioReceitasFixas();

// `tabela`: the fixed expenses not hidden, by supplier name. "Todas" ignores the supplier.
db::Result ConsultaDespesasFixasLista(db::Connection& c, const FiltroFixas& f);
// One line per fixed expense and "Total Geral .:"; parameter `obs`.
report::Report RelatorioDespesasFixasLista();

} // namespace tulvar::payables
