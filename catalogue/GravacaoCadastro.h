#pragma once

#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// The one writer of a register's row, callable without a window: the register template's Salvar
// and Excluir and the product's save write through it. Values are keyed by lower-case column
// (an invalid QVariant writes null); only the columns present are written.
using TValoresRegistro = QMap<QString, QVariant>;

// The record controls' texts turned into the column's own type by its oid: numbers (integer or
// decimal columns) as Decimal, dates (date columns) as QDate; other values pass unchanged. The
// warning of the first text that does not convert ("Valor Inválido No Campo preco !"), or empty.
QString ConverteValoresRegistro(TValoresRegistro& valores, const QMap<QString, unsigned int>& tipos);

// Inserts the row (`chaveOriginal` empty), or updates the one whose key column `chave` holds
// `*chaveOriginal`, and returns the written row (RETURNING *: no row when the update found none).
// The caller owns the transaction, so that its own writes join the row's.
tulvar::db::Result GravaRegistro(tulvar::db::Connection& conexao, const QString& tabela, const QString& chave,
                                 const TValoresRegistro& valores,
                                 const std::optional<QVariant>& chaveOriginal);

// Deletes the row whose key column `chave` holds `valorChave`.
void ExcluiRegistro(tulvar::db::Connection& conexao, const QString& tabela, const QString& chave,
                    const QVariant& valorChave);
