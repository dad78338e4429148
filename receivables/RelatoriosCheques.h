#pragma once

// The two cheque reports: the bank-account movements by the cheque's date, under their account,
// and the post-dated cheques of booked sales by customer with their totals.

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>

#include <optional>

namespace tulvar::receivables {

// Settled state of the movements: every one, only "S", only "N".
enum class BaixaMovimento { Todas, Sim, Nao };

struct FiltroCheques {
    QDate de, ate; // cheque date, both included
    std::optional<qint64> conta;
    BaixaMovimento baixa = BaixaMovimento::Todas;
    bool ordemConta = true; // "Conta": the accounts by code
};

// `tabela`: the movements (by their code); `Tabela2`: the accounts.
db::Result ConsultaMovimentosCheque(db::Connection& c, const FiltroCheques& f);
db::Result ConsultaContasCheque(db::Connection& c, const FiltroCheques& f);
// Each account and, under it, its own movements (`codigo_conta`), over the views `Tabela2` and
// `tabela`; parameters `Pempresa`, `Pcabecalho`, `Pobs`.
report::Report RelatorioCheques();

// `tabela`: one row per cheque of a booked sale paid partly in post-dated cheques, due in the
// period, ordered by customer.
db::Result ConsultaChequesPre(db::Connection& c, const QDate& de, const QDate& ate);
// Grouped by customer with the customer's and the grand totals; parameter `pPeriodo`.
report::Report RelatorioPeriodoChequePre();

// "Período De " + de + " Até " + ate, the dates trimmed as typed.
QString TextoPeriodoCheques(const QString& de, const QString& ate);

} // namespace tulvar::receivables
