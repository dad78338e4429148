#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The rows a purchase writes for the payables and bank subsystem: the supplier's payables
// (`pagar`), the payment made at the counter (`pagamentos1`) with the payables it settles
// (`pagamentos2`) and its bank movements (`pagamentos3`), and the account movements
// (`lancamentos_banco`) with the account's balance (`contas.saldo_atual`). The payables and bank
// screens read them as written here. Every call writes on the caller's connection, inside the
// caller's transaction; keys come from the tables' sequences and are read back.

namespace tulvar::estoque {

// One payable owed to a supplier.
struct TPagar {
    std::optional<qint64> codigo_fornecedor;
    QString nome_fornecedor;
    std::optional<QDate> emissao, vencimento;
    std::optional<qint64> documento;
    QString abc; // the installment's letter
    Decimal valor;
    bool pago = false;
    std::optional<QDate> data_pagto;
    std::optional<Decimal> valor_pago;
    QString historico;
    std::optional<qint64> codigo_despesa;
    QString nome_despesa;
    QString possui_nota; // "S"/"N"
};
// Its `lancamento`.
qint64 InserePagar(db::Connection& c, const TPagar& p);

// The six means of a payment, by column.
struct TMeiosPagamento {
    Decimal dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros;
    Decimal soma() const { return dinheiro + cheque_bom + cheque_pre + cartao + ticket + outros; }
};

// A payment made at the counter, in the cash session `numero`.
struct TPagamento1 {
    int numero = 0; // the cash session
    qint64 numero_entrada = 0;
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
};
qint64 InserePagamento1(db::Connection& c, const TPagamento1& p);

// A payable settled by the payment `lancamento`.
struct TPagamento2 {
    std::optional<qint64> documento;
    QString abc;
    Decimal valor;
    qint64 lanc_pagar = 0;
    QString tipo_rec_parc;
};
void InserePagamento2(db::Connection& c, qint64 lancamento, const TPagamento2& p);

// A bank movement of a payment (or of a purchase entry), as the payment dialog keeps it.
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

// A debit on the account for the payment `lancamento_pagamento`, dated `hoje`, written by the
// bank balance rule (shell/SaldoBancario.h): the balance before it, and the book and bank
// balances after it (lowered by the value when cleared at once, else unchanged); the account's
// current balance follows. The cheque's number and
// date go with a cheque (a number above 0); a movement without one is dated `hoje`, since the
// column holds no empty date.
void DebitaConta(db::Connection& c, const TMovimentoBanco& m, qint64 lancamento_pagamento,
                 const QDateTime& agora);

} // namespace tulvar::estoque
