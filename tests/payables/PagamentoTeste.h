#pragma once

// What the bill payment tests share: a supplier's marked installment, a bank posting, and the
// picture of every table the payment writes, to show that a refusal left them as they were.

#include "cash/PagamentosFornecedor.h"
#include "platform/core/Clock.h"
#include "platform/core/Decimal.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QStringList>

namespace tulvar::test {

// Every row of the tables a payment writes, in key order.
inline QString RetratoPagamento(db::Connection& c) {
    QStringList r;
    for (const char* t : {"pagar", "pagamentos1", "pagamentos2", "pagamentos3", "caimov1", "caimov2",
                          "lancamentos_banco", "contas"})
        r << LinhasConsulta(c, QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t)))
                 .join(u';');
    return r.join(u'#');
}

// The ground of a payment test: the program's day fixed at `hoje` 11:30, station 1's open session of
// that day, supplier 4 and the account "CONTA A" opened with 500.00; the account's code.
inline qint64 PreparaPagamento(db::Connection& c, const QDate& hoje) {
    Clock::setFixed(QDateTime(hoje, QTime(11, 30)));
    insereCaixa(c, 1, hoje, 1, false);
    InsereFornecedor(c, 4, QStringLiteral("DISTRIBUIDORA NORTE"));
    return InsereContaBanco(c, QStringLiteral("CONTA A"), QStringLiteral("500.00"));
}

// An open installment of document 55, letter "A", of the supplier, due three days before `hoje`,
// with its mark and partial amount; its `lancamento`.
inline qint64 ParcelaMarcada(db::Connection& c, qint64 fornecedor, const QString& nome, const QDate& hoje,
                             const QString& valor, const QString& marca,
                             const QString& parcial = QStringLiteral("0")) {
    return InserePagar(c, valor, hoje.addDays(-3),
                       {{QStringLiteral("codigo_fornecedor"), fornecedor},
                        {QStringLiteral("nome_fornecedor"), nome},
                        {QStringLiteral("documento"), 55},
                        {QStringLiteral("abc"), QStringLiteral("A")},
                        {QStringLiteral("tmp_tiporec"), marca},
                        {QStringLiteral("tmp_parcial"), QVariant::fromValue(Decimal::fromString(parcial))},
                        {QStringLiteral("tmp_valor"), QVariant::fromValue(Decimal::fromString(valor))}});
}

// A cleared debit of the account, dated `hoje`, without a cheque unless one is given.
inline pagamentos::TMovimentoBanco PostagemConta(qint64 conta, const QDate& hoje, const QString& valor,
                                                 std::optional<qint64> cheque = std::nullopt) {
    return {conta,
            QStringLiteral("CONTA A"),
            hoje,
            cheque,
            QStringLiteral("S"),
            QStringLiteral("PAGAMENTO"),
            Decimal::fromString(valor)};
}

} // namespace tulvar::test
