#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The rules of the payables maintenance grid: which installments it lists, the names of typed
// codes, and what a deletion may touch.
namespace tulvar::payables {

struct TConsultaPagar {
    QString sql;
    db::Params params;
};
// The installments due in the period, in the order they were made.
TConsultaPagar ConsultaPeriodoPagar(const QDate& ini, const QDate& fim);
// Every installment of the supplier (none: those without a supplier), in the order they were made.
TConsultaPagar ConsultaFornecedorPagar(const std::optional<qint64>& fornecedor);

// The name of a registered supplier or expense category, or nothing for an unknown code.
std::optional<QString> NomeFornecedor(db::Connection& c, qint64 codigo);
std::optional<QString> NomeDespesa(db::Connection& c, qint64 codigo);

// Whether the station's sale settings hide the invoice column (`BOTAO_COM_SEM_NOTA` "N", also
// when the station has no row: the column's default).
bool OcultaColunaNota(db::Connection& c, int estacao);

// The warning that refuses to delete the installment (a cash movement not reversed paid it, or a
// purchase entry names it), or nothing when it may be deleted.
std::optional<QString> VinculoPagar(db::Connection& c, qint64 lancamento);
// Deletes the installment in one short transaction that locks its row and checks the links again:
// a payment or an entry committed meanwhile refuses it with its warning (answered; nothing
// deleted). Nothing answered: deleted (or gone already).
std::optional<QString> ExcluiPagar(db::Connection& c, qint64 lancamento);

} // namespace tulvar::payables
