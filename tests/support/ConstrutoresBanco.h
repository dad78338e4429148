#pragma once

#include "shell/SaldoBancario.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QDateTime>

// The bank accounts and entries the balance tests start from.
namespace tulvar::test {

// An account with its opening balance (a decimal text) and no stored current balance; its code.
inline qint64 InsereContaBanco(db::Connection& c, const QString& nome, const QString& saldoInicial) {
    return InsereLinha(
        c, QStringLiteral("contas"),
        {{QStringLiteral("nome_conta"), nome},
         {QStringLiteral("saldo_incial"), QVariant::fromValue(Decimal::fromString(saldoInicial))}},
        QStringLiteral("codigo"));
}

// An entry of the account: a credit "C" or debit "D" of `valor` (a decimal text) dated `data`,
// cleared at `baixa` when given.
inline TLancamentoBanco Lancamento(qint64 conta, const QDate& data, const QString& dc, const QString& valor,
                                   std::optional<QDateTime> baixa = std::nullopt) {
    TLancamentoBanco l;
    l.codigo_conta = conta;
    l.nome_conta = QStringLiteral("CONTA %1").arg(conta);
    l.data = data;
    l.data_cheque = data;
    l.cheque = 0;
    l.debito_credito = dc;
    l.valor = Decimal::fromString(valor);
    l.baixa = baixa.has_value();
    l.data_baixa = baixa;
    l.historico = QStringLiteral("LANCAMENTO");
    return l;
}

} // namespace tulvar::test
