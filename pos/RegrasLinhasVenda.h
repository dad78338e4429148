#pragma once

#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QDate>
#include <QString>

#include <optional>

// Adding and deleting the lines of the sale in the station's work tables, without a window.

namespace tulvar::pos {

// An empty service line with quantity 1, stored at once as the product lines are
// (IncluiLinhaProduto); returns its key.
qint64 IncluiLinhaServico(db::Connection& c, const TTabelasVenda& t);

void ExcluiLinhaServico(db::Connection& c, const TTabelasVenda& t, qint64 pk);

// Who deletes a product line, for the deletion log and the consignment.
struct TExclusaoProduto {
    qint64 pk = 0;
    // Mark the first open consignment line of this product and customer as returned.
    bool devolverCondicional = false;
    qint64 codigoCliente = 0;
    std::optional<qint64> codigoVendedor;
    QString nomeVendedor;
    QString usuario;
    int estacao = 1;
    QDate hoje;
};

struct TResultadoExclusao {
    bool excluida = false;
    // The key of the consignment line marked as returned.
    std::optional<qint64> condicionalDevolvido;
};

// Deletes a product line as one transaction: the consignment line (locked as it is read, so two
// stations never return one line twice), the row of `logExclusoesVenda` and the deletion itself
// all happen, or none does. A line without a product is deleted without a log row.
TResultadoExclusao ExcluiLinhaProduto(db::Connection& c, const TTabelasVenda& t, const TExclusaoProduto& e);

} // namespace tulvar::pos
