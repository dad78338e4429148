#pragma once

// Rows of the customer side for the report tests and benchmarks: groups, salespeople, customers,
// installments, the station's cash and fiscal settings. Columns beyond the required ones are
// given by name (names written by the test, values bound as parameters).

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tulvar::test {

using Colunas = QList<QPair<QString, QVariant>>;

// An exact amount as a parameter value ("100.00").
QVariant dec(const char* valor);

// One row of `tabela` with the given columns.
void insereLinha(db::Connection& c, const QString& tabela, const Colunas& colunas);

// Empties the tables the customer reports read, so a test starts from its own rows only.
void limpaTabelasClientes(db::Connection& c);

void insereGrupoCliente(db::Connection& c, int codigo, const QString& nome);
void insereVendedor(db::Connection& c, int codigo, const QString& nome);
void insereCliente(db::Connection& c, int codigo, const QString& nome, const Colunas& outras = {});
// An installment of the customer; answers its `lancamento`.
qint64 insereParcela(db::Connection& c, int cliente, const QVariant& valor, const QDate& vencimento,
                     const Colunas& outras = {});
// The station's cash settings row, replacing the one it has.
void insereParametrosCaixa(db::Connection& c, int estacao, const Colunas& valores);
// The station's fiscal settings row (store 1) with its trade name and city.
void insereParametrosNota(db::Connection& c, int estacao, const QString& nomeFantasia, const QString& cidade);

} // namespace tulvar::test

namespace tulvar::test {

// The pages of a dot-matrix listing as text lines: form feeds split the pages, ESC/P commands and
// carriage returns are dropped.
QList<QStringList> paginasListagem(const QByteArray& bytes);

} // namespace tulvar::test
