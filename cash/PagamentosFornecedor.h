#pragma once

#include "cash/MovimentoCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// What a payment to a supplier writes beside the cash movement, whoever books it (the bill payment,
// the purchase entry paid at the counter): the payment (`pagamentos1`) with the payables it settles
// (`pagamentos2`) and its bank postings (`pagamentos3`), and the rules that place its amounts on
// the drawer's means. Every call writes on the caller's connection, inside the caller's
// transaction; keys come from the tables' sequences and are read back.

namespace tulvar::pagamentos {

// The six means of a payment, by column.
struct TMeiosPagamento {
    Decimal dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros;
    Decimal soma() const { return dinheiro + cheque_bom + cheque_pre + cartao + ticket + outros; }
};

// A payment made at the counter, in the cash session `numero`.
struct TPagamento1 {
    int numero = 0;                       // the cash session
    std::optional<qint64> numero_entrada; // the purchase entry it pays, if any
    QDate data;
    QTime hora;
    Decimal total, troco;
    TMeiosPagamento meios;
    std::optional<qint64> codigo_fornecedor;
    QString nome_fornecedor;
    std::optional<qint64> codigo_despesa; // nothing: the columns stay empty
    QString nome_despesa;
    int estacao = 0;
    QString nome_usuario;
    std::optional<qint64> codigo_usuario;
    QString historico;
    std::optional<Decimal> juros, desconto; // nothing: the columns stay empty
};
// Its key: the table sequence's next.
qint64 InserePagamento1(db::Connection& c, const TPagamento1& p);
// The same insert under a key the caller drew ahead from the sequence, as a statement to run or to
// join to others.
db::Read InsercaoPagamento1(const TPagamento1& p, qint64 chave);

// A payable settled by the payment `lancamento`: "T" in full, "P" in part.
struct TPagamento2 {
    std::optional<qint64> documento;
    QString abc;
    Decimal valor;
    qint64 lanc_pagar = 0;
    QString tipo_rec_parc;
};
void InserePagamento2(db::Connection& c, qint64 lancamento, const TPagamento2& p);
// Several in one statement, in their order.
void InserePagamentos2(db::Connection& c, qint64 lancamento, const QList<TPagamento2>& linhas);
// Their statement (for at least one row).
db::Read InsercaoPagamentos2(qint64 lancamento, const QList<TPagamento2>& linhas);

// A bank posting of a payment, as the payment dialog keeps it.
struct TMovimentoBanco {
    qint64 codigo_conta = 0;
    QString nome_conta;
    std::optional<QDate> data_cheque;
    std::optional<qint64> cheque;
    QString baixa; // "S" cleared at once
    QString historico;
    Decimal valor;
};
void InserePagamento3(db::Connection& c, qint64 lancamento, const TMovimentoBanco& m);
// Several in one statement, in their order (for at least one), the same rows as one by one.
db::Read InsercaoPagamentos3(qint64 lancamento, const QList<TMovimentoBanco>& postagens);

// A debit on the account for the payment `lancamento_pagamento`, dated `agora`, written by the bank
// balance rule (shell/SaldoBancario.h): the balance before it (entries written earlier in the same
// booking count), and the book and bank balances after it (lowered by the value when cleared at
// once, else unchanged); the account's current balance follows. The cheque's number and date go
// with a cheque (a number above 0); a posting without one is dated `agora`.
void DebitaConta(db::Connection& c, const TMovimentoBanco& m, qint64 lancamento_pagamento,
                 const QDateTime& agora);
// One debit per posting, in their order, as DebitaConta writes each: each balance follows the
// postings before it; the cleared ones' statements go together (shell/SaldoBancario.h).
void DebitaContas(db::Connection& c, const QList<TMovimentoBanco>& postagens, qint64 lancamento_pagamento,
                  const QDateTime& agora);
// What tells, read under the locks before them, whether the debits need no answer; and the debits
// written then without waiting (shell/SaldoBancario.h: LeiturasSeguemNovos, NenhumSegueNovos).
std::vector<db::Read> LeiturasDebitos(const QList<TMovimentoBanco>& postagens, const QDateTime& agora);
bool DebitosSemEspera(const QList<TMovimentoBanco>& postagens, const QDateTime& agora,
                      const std::vector<db::Result>& lidos, std::size_t primeiro);
void DebitaContasSemEspera(db::Connection& c, const QList<TMovimentoBanco>& postagens,
                           qint64 lancamento_pagamento, const QDateTime& agora);

// The kind a bank cheque counts as: 'W' current (dated today or earlier, or without a date),
// 'V' post-dated; each falls back on the other when the payment was not made that way; nothing
// when neither cheque amount is above 0.
std::optional<char> ClasseCheque(const std::optional<QDate>& data_cheque, const QDate& hoje,
                                 const Decimal& cheque_bom, const Decimal& cheque_pre);

// A drawer withdrawal (operation "G") of a payment in the cash session `numero` at `agora`, its six
// means and its total those of `meios`.
TCaimov1 RetiradaPagamento(int estacao, int numero, const QDateTime& agora, const TMeiosPagamento& meios);

// The drawer withdrawal's columns: the cash part `r` spread over the typed means, after the
// post-dated (`v`) and current (`w`) bank cheques are taken off their columns. What cannot be
// placed is not recorded.
TMeiosPagamento DistribuiSangria(const TMeiosPagamento& entrada, const Decimal& v, const Decimal& w,
                                 Decimal r);

} // namespace tulvar::pagamentos
