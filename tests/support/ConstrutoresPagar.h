#pragma once

#include "platform/core/Decimal.h"
#include "tests/support/Registros.h"

#include <QDate>

// The rows of the payables: a supplier, an expense category and an installment owed, each with the
// columns a test gives it in `outras` over its base ones.
namespace tulvar::test {

inline void InsereFornecedor(db::Connection& c, qint64 codigo, const QString& nome) {
    InsereLinha(c, QStringLiteral("fornecedores"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

inline void InsereDespesa(db::Connection& c, qint64 codigo, const QString& nome) {
    InsereLinha(c, QStringLiteral("despesas"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

// An open installment of that amount (a decimal text) and due date; its `lancamento`.
inline qint64 InserePagar(db::Connection& c, const QString& valor, const QDate& vencimento,
                          const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("pagar"),
                       Junta({{QStringLiteral("valor"), QVariant::fromValue(Decimal::fromString(valor))},
                              {QStringLiteral("vencimento"), vencimento},
                              {QStringLiteral("pago"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("lancamento"));
}

// An installment settled on `pagamento` for `valorPago` (decimal texts), of the category `despesa`
// when given (its name `nomeDespesa`); its `lancamento`.
inline qint64 InserePago(db::Connection& c, const QString& valorPago, const QDate& pagamento,
                         const QVariantMap& outras = {}) {
    return InserePagar(
        c, valorPago, pagamento,
        Junta({{QStringLiteral("pago"), QStringLiteral("S")},
               {QStringLiteral("data_pagto"), pagamento},
               {QStringLiteral("valor_pago"), QVariant::fromValue(Decimal::fromString(valorPago))}},
              outras));
}

// A bill payment of the supplier on `data` (`pagamentos1`, standing unless `outras` says
// otherwise); its `lancamento`.
inline qint64 InserePagamento(db::Connection& c, const QDate& data, qint64 fornecedor, const QString& nome,
                              const QString& total, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("pagamentos1"),
                       Junta({{QStringLiteral("data"), data},
                              {QStringLiteral("codigo_fornecedor"), fornecedor},
                              {QStringLiteral("nome_fornecedor"), nome},
                              {QStringLiteral("total"), QVariant::fromValue(Decimal::fromString(total))},
                              {QStringLiteral("estornado"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("lancamento"));
}

// The installment `lancPagar` settled by the payment `pagamento` for `valor`: "T" in full, "P" in
// part.
inline void InserePagamentoParcela(db::Connection& c, qint64 pagamento, qint64 lancPagar,
                                   const QString& valor, const QVariantMap& outras = {}) {
    InsereLinha(c, QStringLiteral("pagamentos2"),
                Junta({{QStringLiteral("lancamento"), pagamento},
                       {QStringLiteral("lanc_pagar"), lancPagar},
                       {QStringLiteral("valor"), QVariant::fromValue(Decimal::fromString(valor))},
                       {QStringLiteral("tipo_rec_parc"), QStringLiteral("T")}},
                      outras));
}

// A fixed expense due on `dia` every month, active and shown unless `outras` says otherwise; its id.
inline qint64 InsereDespesaFixa(db::Connection& c, const QString& valor, int dia,
                                const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("despesasfixas"),
                       Junta({{QStringLiteral("valor"), QVariant::fromValue(Decimal::fromString(valor))},
                              {QStringLiteral("dia_vencimento"), dia}},
                             outras),
                       QStringLiteral("id"));
}

// A fixed expense of the supplier (`ativo` and `ocultar` in `outras` over "S" and "N"); its id.
inline qint64 InsereDespesaFixa(db::Connection& c, const QString& nome, qint64 fornecedor,
                                const QString& nomeFornecedor, const QString& valor, int dia,
                                const QVariantMap& outras = {}) {
    return InsereDespesaFixa(c, valor, dia,
                             Junta({{QStringLiteral("nome_despesa"), nome},
                                    {QStringLiteral("codigo_fornecedor"), fornecedor},
                                    {QStringLiteral("nome_fornecedor"), nomeFornecedor},
                                    {QStringLiteral("ativo"), QStringLiteral("S")},
                                    {QStringLiteral("ocultar"), QStringLiteral("N")}},
                                   outras));
}

// A fixed revenue type; its code.
inline qint64 InsereTipoReceitaFixa(db::Connection& c, const QString& nome) {
    return InsereLinha(c, QStringLiteral("tiporeceitafixa"), {{QStringLiteral("nome"), nome}},
                       QStringLiteral("codigo"));
}

// An active fixed revenue of the customer due on `dia` every month; its id.
inline qint64 InsereReceitaFixa(db::Connection& c, qint64 cliente, const QString& nomeCliente,
                                const QString& valor, int dia, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("receitasfixas"),
                       Junta({{QStringLiteral("codigo_cliente"), cliente},
                              {QStringLiteral("nome_cliente"), nomeCliente},
                              {QStringLiteral("valor"), QVariant::fromValue(Decimal::fromString(valor))},
                              {QStringLiteral("dia_vencimento"), dia},
                              {QStringLiteral("ativo"), QStringLiteral("S")}},
                             outras),
                       QStringLiteral("id"));
}

// A fixed revenue of the customer and type (`ativo` in `outras` over "S"); its id.
inline qint64 InsereReceitaFixa(db::Connection& c, qint64 cliente, const QString& nomeCliente, qint64 tipo,
                                const QString& valor, int dia, const QVariantMap& outras = {}) {
    return InsereReceitaFixa(c, cliente, nomeCliente, valor, dia,
                             Junta({{QStringLiteral("tipo_receitafixa"), tipo}}, outras));
}

// An open receivable of the customer, without a boleto (`outras` over the defaults); its number.
inline qint64 InsereReceberAberto(db::Connection& c, qint64 cliente, const QString& nomeCliente,
                                  const QDate& vencimento, const QString& valor,
                                  const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("receber"),
                       Junta({{QStringLiteral("codigo_cliente"), cliente},
                              {QStringLiteral("nome_cliente"), nomeCliente},
                              {QStringLiteral("vencimento"), vencimento},
                              {QStringLiteral("valor"), QVariant::fromValue(Decimal::fromString(valor))},
                              {QStringLiteral("recebido"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("lancamento"));
}

} // namespace tulvar::test
