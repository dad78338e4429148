#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

// A sale put straight into station 1's work tables, as the sale screen leaves it for the payment:
// the header row's columns, item lines, installments and cheques.
namespace tulvar::test {

// Sets columns of the header work row, adding the row when the station has none.
inline void DefineCabecalhoVenda(db::Connection& c, const QVariantMap& colunas) {
    if (c.exec(QStringLiteral("select count(*) from tmpvendas1_1")).integer(0, 0).value_or(0) == 0)
        c.exec(QStringLiteral("insert into tmpvendas1_1 (numero, lancado) values (0, 'N')"));
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c.exec(QStringLiteral("update tmpvendas1_1 set ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v"),
               {{QStringLiteral("v"), it.value()}});
}

// A header column as text (empty for null).
inline QString ColunaCabecalhoVenda(db::Connection& c, const QString& coluna) {
    return c
        .exec(QStringLiteral("select ") + db::identifier(coluna) + QStringLiteral("::text from tmpvendas1_1"))
        .text(0, 0);
}

// An item line: product, amount and the item's own discount.
inline void InsereItemVenda(db::Connection& c, qint64 produto, const QString& valorTotal,
                            const QString& desconto = QStringLiteral("0")) {
    c.exec(
        QStringLiteral("insert into tmpvendas2_1 (codigo_produto, qtd, valor_un, valor_total, desconto) "
                       "values (:p, 1, :v::numeric, :v::numeric, :d::numeric)"),
        {{QStringLiteral("p"), produto}, {QStringLiteral("v"), valorTotal}, {QStringLiteral("d"), desconto}});
}

inline void InsereParcelaVenda(db::Connection& c, const QDate& vencimento, const QString& valor, int numero) {
    c.exec(QStringLiteral(
               "insert into tmpvendas3_1 (vencimento, valor, numero_parcela) values (:d, :v::numeric, :n)"),
           {{QStringLiteral("d"), vencimento}, {QStringLiteral("v"), valor}, {QStringLiteral("n"), numero}});
}

// A pre-dated cheque, registered ("S") or not ("N"); its key.
inline qint64 InsereChequeVenda(db::Connection& c, const QDate& vencimento, const QString& valor,
                                const QString& dados) {
    return c
        .exec(
            QStringLiteral("insert into tmpvendas5_1 (vencimento, valor, dados) values (:d, :v::numeric, :s) "
                           "returning pk"),
            {{QStringLiteral("d"), vencimento}, {QStringLiteral("v"), valor}, {QStringLiteral("s"), dados}})
        .integer(0, 0)
        .value_or(0);
}

inline int LinhasTrabalho(db::Connection& c, const QString& tabela) {
    return int(
        c.exec(QStringLiteral("select count(*) from ") + db::identifier(tabela)).integer(0, 0).value_or(0));
}

} // namespace tulvar::test
