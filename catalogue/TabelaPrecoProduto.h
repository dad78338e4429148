#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

// The product's prices in named price tables (`tabela_preco_produtos`), which the sale's price-list
// picker offers. The same table may be given twice for one product.

struct TPrecoTabela {
    std::optional<qint64> pk; // empty: a new row
    qint64 codigo_produto = 0;
    QString tabela;
    std::optional<tulvar::Decimal> preco, qtd;
};

// The names of the price tables, for the editor's list.
QStringList NomesTabelasPreco(tulvar::db::Connection& conexao);

// Inserts or updates the row with no other check: a table name that does not exist is refused by
// the database and the error reaches the caller. Returns its pk.
qint64 GravaPrecoTabela(tulvar::db::Connection& conexao, const TPrecoTabela& t);
void ExcluiPrecoTabela(tulvar::db::Connection& conexao, qint64 pk);
