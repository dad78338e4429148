#pragma once

// The grid maintenance of products: one cell of one product changed at a time. Prices and stock
// go through the product register's own rules: the same price recomputation, the manager's
// consent the settings ask for, the register's save checks (justification of a stock change
// included) and its save, which writes the stock and price log rows in the same transaction.

#include "catalogue/ProdutoCadastro.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

enum class ColunaManutencao {
    Nome,
    Un,
    Custo,
    Ml,
    PrecoVista,
    Juros,
    PrecoPrazo,
    Aliquota,
    Estoque,
    PontoPedido,
    Fornecedor
};

// The product column a grid column edits.
QString CampoManutencao(ColunaManutencao coluna);

struct ApoioManutencao {
    TParametrosProdutos parametros;
    std::function<bool()> pedeGerente;    // a manager's consent
    TPedeJustificativa pedeJustificativa; // the justification of a stock change
    QString usuario;                      // the user stamp of the log rows
};

struct ResultadoManutencao {
    bool gravado = false;
    // The warning to show when nothing was written (empty: a refusal already answered, such
    // as a cancelled justification or manager login).
    QString aviso;
};

// Applies the typed value (QString for texts and codes, Decimal for amounts, an invalid QVariant
// for an emptied cell) to the product. A typed rate or supplier that does not exist is refused
// and the stored value kept. Database failures reach the caller with nothing written.
ResultadoManutencao AlteraProdutoManutencao(tulvar::db::Connection& conexao, qint64 codigo,
                                            ColunaManutencao coluna, const QVariant& valor,
                                            const ApoioManutencao& apoio);
