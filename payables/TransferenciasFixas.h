#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>

#include <optional>

// The monthly transfers of the recurring items: each active fixed expense becomes one payable and
// each active fixed revenue one receivable for the month of `hoje`, unless an installment of that
// source for that due date exists already, so the transfer can run again safely. Each transfer is
// one transaction under an advisory lock of its kind: two stations pressing it at once write each
// installment once, and a failure (a due day that makes no date) leaves nothing inserted and
// reaches the caller.
namespace tulvar::payables {

// Day `dia` of the month, or the month's last day when the month is shorter. A day below 1 makes
// no date: throws.
QDate VencimentoDoMes(int dia, int mes, int ano);

// What a transfer wrote: the numbers (`lancamento`) of the installments it inserted, in order.
struct TransferenciaFixas {
    QList<qint64> lancamentos;
    int quantidade() const { return int(lancamentos.size()); }
};

// Active, visible fixed expenses into `pagar` (supplier and category columns only when the
// expense has them; `pago` "N", `emissao` today, `id_despesafixa`).
TransferenciaFixas TransfereDespesasFixas(db::Connection& c, const QDate& hoje);

// Active fixed revenues whose payments have started into `receber` (`abc` "A", `recebido` "N",
// `emissao` today, `id_receitafixa` and the `historico` with the due date).
TransferenciaFixas TransfereReceitasFixas(db::Connection& c, const QDate& hoje);

// The historico of a receivable made from a fixed revenue.
QString HistoricoReceitaFixa(const QDate& vencimento);

// True while a contract's payments have not started in month/year: its start lies in a later year,
// or in that year and a later month. No start never holds a contract back.
bool PagamentoNaoIniciado(const std::optional<QDate>& inicio, int mes, int ano);

// The station's minimum wage (`parametros_caixa.salario_minimo`); nothing when the station has no
// settings row, or the value is empty or zero.
std::optional<Decimal> SalarioMinimoEstacao(db::Connection& c, int estacao);

// The value of an indexed contract: index × wage, in cents (half away from zero, as the column
// stores it).
Decimal ValorPorIndice(const Decimal& indice, const Decimal& salario);

// Brings every active indexed contract computed from another wage up to `salario`: `valor` :=
// `salario` × `indice`, `salario_minimo` := `salario`, each row stored at once. A contract without an
// index is left alone. Returns how many were revalued; a failure reaches the caller with the rows
// before it stored.
int RevalorizaReceitasFixas(db::Connection& c, const Decimal& salario);

} // namespace tulvar::payables
