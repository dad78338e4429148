/*
 * Writes customer rows, one settings row per station, and received or open installments straight
 * into their tables, with values bound as parameters. The code returned for a customer is what the
 * installment helpers take as their owner, so the customer is inserted first. Settings depend only
 * on the station and can be set before or after.
 */
#pragma once

// Customer fixtures: a customer row, the station's customer settings, received installments.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tulvar::test {

// Inserts a customer with the given columns (lower-case name -> value) and returns its code.
inline qint64 InsereCliente(db::Connection& c, const QMap<QString, QVariant>& colunas) {
    // Names, markers and parameters grow in the same pass and must stay aligned. QMap iterates in
    // key order, so columns nome and cpf give cpf as :p0 and nome as :p1.
    QStringList nomes, marcas;
    db::Params p;
    int n = 0;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it, ++n) {
        // A column name cannot be a bound parameter, so it goes into the SQL text through
        // db::identifier.
        nomes << db::identifier(it.key());
        marcas << QStringLiteral(":p%1").arg(n);
        p.append({QStringLiteral("p%1").arg(n), it.value()});
    }
    // An empty column list is not valid SQL, so an empty map inserts a row made of the column
    // defaults.
    const QString sql = nomes.isEmpty()
                            ? QStringLiteral("insert into clientes default values returning codigo")
                            : QStringLiteral("insert into clientes (") + nomes.join(u',') +
                                  QStringLiteral(") values (") + marcas.join(u',') +
                                  QStringLiteral(") returning codigo");
    return c.exec(sql, p).integer(0, 0).value_or(0);
}

// The customer settings of a station; each named setting on, the others off.
inline void DefineParametrosClientes(db::Connection& c, int estacao, const QStringList& ligados) {
    // Clearing the station's row first lets a test call this again to replace its settings.
    c.exec(QStringLiteral("delete from parametros_clientes where estacao = :e"),
           {{QStringLiteral("e"), estacao}});
    // A name in ligados that matches none of the four settings is ignored without an error.
    const auto liga = [&](const char* n) { return ligados.contains(QLatin1String(n)); };
    // The first two settings are bound as booleans, the last two as the texts true and false.
    c.exec(
        QStringLiteral("insert into parametros_clientes (estacao, obriga_cpf_cnpj, pedir_senha_para_alterar, "
                       "obriga_endereco, obriga_telefone) values (:e, :a, :b, :c, :d)"),
        {{QStringLiteral("e"), estacao},
         {QStringLiteral("a"), liga("obriga_cpf_cnpj")},
         {QStringLiteral("b"), liga("pedir_senha_para_alterar")},
         {QStringLiteral("c"), liga("obriga_endereco") ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("d"), liga("obriga_telefone") ? QStringLiteral("true") : QStringLiteral("false")}});
}

// An installment of the customer received on `recebimento` (due on `vencimento`).
inline void InsereRecebimento(db::Connection& c, qint64 cliente, const QDate& vencimento,
                              const QDate& recebimento, const QString& valor,
                              const QString& recebido = QStringLiteral("S")) {
    // The one text :x fills both valor_recebido and valor, so the installment counts as received
    // in full; the cast makes it an exact numeric.
    c.exec(
        QStringLiteral("insert into receber (codigo_cliente, vencimento, data_recebimento, valor_recebido, "
                       "valor, recebido) values (:c, :v, :r, cast(:x as numeric), cast(:x as numeric), :s)"),
        {{QStringLiteral("c"), cliente},
         {QStringLiteral("v"), vencimento},
         {QStringLiteral("r"), recebimento},
         {QStringLiteral("x"), valor},
         {QStringLiteral("s"), recebido}});
}

// An installment the customer still owes, due on `vencimento`.
inline void InsereParcelaAberta(db::Connection& c, qint64 cliente, const QDate& vencimento,
                                const QString& valor) {
    // The receipt date and received amount are not listed, so they take their column defaults.
    c.exec(QStringLiteral("insert into receber (codigo_cliente, vencimento, valor, recebido) "
                          "values (:c, :v, cast(:x as numeric), 'N')"),
           {{QStringLiteral("c"), cliente}, {QStringLiteral("v"), vencimento}, {QStringLiteral("x"), valor}});
}

} // namespace tulvar::test
