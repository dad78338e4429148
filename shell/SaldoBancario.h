#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The balances of the bank accounts, one rule for every writer of bank entries (the bank entries
// screen, the bill payment, the purchase entry): an account's balance is its opening balance
// `saldo_incial` less the cleared debits plus the cleared credits of its entries that are not
// deleted. Each cleared entry carries the balance before it (`saldo_anterior`) and after it
// (`saldo_contabil`, `saldo_bancario`) in the order of `data`, then `data_baixa`, then `codigo`;
// an entry not cleared carries the balance the account had when it was written, unchanged. The
// account carries its current balance in `contas.saldo_atual`. The database keeps each account's
// total of its counted entries (`totais_lancamentos_banco`, the schema upgrade's trigger), so a
// balance is read, not summed.
//
// Every call below works on the caller's connection inside the caller's transaction, which holds
// `TravaSaldoBancario`'s locks, except the two bookings at the end, which are transactions of
// their own.

namespace tulvar {

// One bank entry as its writer gives it; the balances are the rule's.
struct TLancamentoBanco {
    qint64 codigo_conta = 0;
    QString nome_conta;
    QDate data;
    std::optional<QDate> data_cheque; // nothing: the entry's date (the column takes no empty date)
    std::optional<qint64> cheque;
    bool baixa = false; // cleared: it counts in the balance
    QString historico;
    Decimal valor;
    QString debito_credito; // "C" or "D"
    std::optional<qint64> codigo_despesa;
    QString nome_despesa;
    // When the entry was cleared; ties between entries of one date go to the earliest. Empty for
    // an entry not cleared.
    std::optional<QDateTime> data_baixa;
    std::optional<qint64> lancamento_pagamento; // the bill payment that writes it
};

// The balance of `conta` with every counted entry, leaving out the entry `semLancamento` (the
// one being written). Dates play no part. An unknown account has balance 0.
Decimal Encontra_Saldo_Anterior(db::Connection& c, qint64 conta, std::optional<qint64> semLancamento = {});

// An entry's balances from the balance before it: moved by the amount when cleared (a debit
// lowers it), the balance itself when not.
struct TSaldosLancamento {
    Decimal saldo_anterior, saldo_contabil, saldo_bancario;
};
TSaldosLancamento SaldosDoLancamento(const Decimal& anterior, const Decimal& valor,
                                     const QString& debitoCredito, bool baixa);

// The locks every writer of entries takes first, in this order: `lancamentos_banco`, `contas`.
void TravaSaldoBancario(db::Transaction& t);

// Writes the entry (a new row, or the row `codigo` changed), with its balances read under the
// locks, brings the running balances of its account up to date and stores the account's current
// balance; an entry moved to another account or date leaves no stale balance behind it. Its
// `codigo`.
qint64 GravaLancamentoBanco(db::Connection& c, const TLancamentoBanco& l, std::optional<qint64> codigo = {});
// New entries written one after the other as GravaLancamentoBanco writes each, with the same rows
// and balances; when every one is cleared their statements go together (one round trip in a
// db::Pipeline). Their codes, in order.
QList<qint64> GravaLancamentosBanco(db::Connection& c, const QList<TLancamentoBanco>& novos);
// Whether writing the new entries needs no answer: read under the locks before they are written
// (LeiturasSeguemNovos, one read per entry), every one is cleared and none is followed in its
// account's running balance by an entry written before it, in the table or earlier in the list.
// Then GravaLancamentosBancoSemEspera writes them with the rows and balances GravaLancamentosBanco
// would write, their statements going with the next answer waited for in a db::Pipeline.
std::vector<db::Read> LeiturasSeguemNovos(const QList<TLancamentoBanco>& novos);
// Their answers from `lidos[primeiro]` on.
bool NenhumSegueNovos(const QList<TLancamentoBanco>& novos, const std::vector<db::Result>& lidos,
                      std::size_t primeiro = 0);
void GravaLancamentosBancoSemEspera(db::Connection& c, const QList<TLancamentoBanco>& novos);

// Marks the entry deleted at `agora` and takes it out of every balance. False when there is no
// such entry, or it is deleted already or written by a payment (only the payment's reversal
// removes those).
bool MarcaLancamentoExcluido(db::Connection& c, qint64 codigo, const QDateTime& agora);

// The running balances of the account's cleared, not deleted entries dated on or after `desde`,
// from the last such entry before it (or the opening balance), in one statement; then the
// account's current balance. The rows whose balances changed.
int RecalculaSaldosConta(db::Connection& c, qint64 conta, const QDate& desde);
// After entries were removed (a payment's reversal deletes its own): each account of `removidos`
// (rows with `codigo_conta` and `data`) recomputed from the earliest date removed from it.
void RecalculaContasRemovidas(db::Connection& c, const db::Result& removidos);
// `contas.saldo_atual` := the account's balance over every counted entry.
void AtualizaSaldoAtual(db::Connection& c, qint64 conta);

// The screen's save of one entry as one booking: serializable, the two tables locked, the entry
// written and the balances recomputed; a conflict with another station runs it again, then is
// reported; a failure stores nothing. Its `codigo`.
qint64 RecalcularContas(db::Connection& c, const TLancamentoBanco& l, std::optional<qint64> codigo = {});
// The screen's deletion as one booking: the mark and the recomputation stored together or not at
// all. False when there is no such entry.
bool ExcluiLancamentoBanco(db::Connection& c, qint64 codigo, const QDateTime& agora);

} // namespace tulvar
