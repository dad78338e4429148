#pragma once

#include "cash/PagamentosFornecedor.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// The rows a purchase writes for the payables and bank subsystem: the supplier's payables
// (`pagar`), and through cash/PagamentosFornecedor.h the payment made at the counter
// (`pagamentos1`) with the payables it settles (`pagamentos2`), its bank movements
// (`pagamentos3`) and the account movements (`lancamentos_banco`) with the account's balance
// (`contas.saldo_atual`). The payables and bank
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

// The payment's own rows and the bank debit, shared with the bill payment.
using pagamentos::DebitaConta;
using pagamentos::InserePagamento1;
using pagamentos::InserePagamento2;
using pagamentos::InserePagamento3;
using pagamentos::TMeiosPagamento;
using pagamentos::TMovimentoBanco;
using pagamentos::TPagamento1;
using pagamentos::TPagamento2;

} // namespace tulvar::estoque
