#pragma once

// Cheques as the sale booking (`vendas5`), the account receipt (`caimov5`) and the cheque
// register (`cheque`) leave them, and bank-account movements with their accounts.

#include "tests/support/Registros.h"

#include <QDate>

#include <optional>

namespace tulvar::test {

// A cheque of `tabela` due on that date: of the sale `dono` (vendas5), of the posting `dono`
// (caimov5) or registered (cheque, no owner); its pk.
inline qint64 InsereCheque(db::Connection& c, const QString& tabela, std::optional<qint64> dono,
                           const QDate& vencimento, const QVariant& valor, qint64 numeroCheque,
                           const QVariantMap& outras = {}) {
    QVariantMap base{{QStringLiteral("vencimento"), vencimento},
                     {QStringLiteral("valor"), valor},
                     {QStringLiteral("numero_cheque"), numeroCheque}};
    if (dono)
        base.insert(tabela == u"caimov5" ? QStringLiteral("lancamento") : QStringLiteral("numero"), *dono);
    return InsereLinha(c, tabela, Junta(base, outras), QStringLiteral("pk"));
}

// A bank account.
inline void InsereConta(db::Connection& c, qint64 codigo, const QString& nome, const QString& numero) {
    InsereLinha(c, QStringLiteral("contas"),
                {{QStringLiteral("codigo"), codigo},
                 {QStringLiteral("nome_conta"), nome},
                 {QStringLiteral("n_conta"), numero}});
}

// A movement of the account; its code.
inline qint64 InsereLancamentoBanco(db::Connection& c, qint64 conta, const QDate& emissao,
                                    const QDate& dataCheque, const QString& historico,
                                    const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("lancamentos_banco"),
                       Junta({{QStringLiteral("codigo_conta"), conta},
                              {QStringLiteral("nome_conta"), QStringLiteral("CONTA")},
                              {QStringLiteral("data"), emissao},
                              {QStringLiteral("data_cheque"), dataCheque},
                              {QStringLiteral("historico"), historico}},
                             outras),
                       QStringLiteral("codigo"));
}

} // namespace tulvar::test
