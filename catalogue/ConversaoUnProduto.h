#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// The product's unit conversions (`produtos_conversao_un`): how many selling units one purchase
// unit holds.

struct TConversaoUn {
    std::optional<qint64> chave; // empty: a new row
    qint64 codigo_produto = 0;
    QString un_entrada; // the purchase unit
    std::optional<tulvar::Decimal> qtd_entrada;
    QString un; // the product's selling unit
    std::optional<tulvar::Decimal> qtd;
    QString operacao = QStringLiteral("*"); // "*" multiplication, "/" division
};

// A new row of the product: its selling unit and multiplication until changed.
TConversaoUn NovaConversaoUn(qint64 produto, const QString& unidadeProduto);

// Why the row may not be saved; every refusal sends the focus to the purchase unit. A quantity of
// 0 is not blank and passes.
std::optional<QString> ChecaConversaoUn(const TConversaoUn& c);

// Inserts or updates the row; returns its key.
qint64 GravaConversaoUn(tulvar::db::Connection& conexao, const TConversaoUn& c);
void ExcluiConversaoUn(tulvar::db::Connection& conexao, qint64 chave);
