#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// The suppliers' own codes of the product (`produto_fornecedor`), which the purchase entry uses to
// recognise it in a supplier's document.

struct TFornecedorProduto {
    std::optional<qint64> pk; // empty: a new row
    qint64 codigo_produto = 0;
    std::optional<qint64> codigo_fornecedor;
    QString nome_fornecedor;
    QString codigo_produto_fornecedor;
};

// The supplier's name for a typed code; empty when no supplier has it.
std::optional<QString> NomeFornecedor(tulvar::db::Connection& conexao, qint64 codigo);

// Inserts or updates the row (no other check); returns its pk.
qint64 GravaFornecedorProduto(tulvar::db::Connection& conexao, const TFornecedorProduto& f);
void ExcluiFornecedorProduto(tulvar::db::Connection& conexao, qint64 pk);
