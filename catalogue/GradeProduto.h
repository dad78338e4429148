#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

// The product's stock by size and colour (`produto_grade`), callable without a window: the add
// that merges into an existing row, the quantity change, the refusal of a row that purchase
// entries or sales still use, the deletion that lowers the product's stock, and the totals check
// between the grade, the lots and the product's stock.

// What the add of a grade row did.
enum class TInclusaoGrade {
    Nova,          // a row of its own
    Somada,        // its quantity went to the row of the same size and/or colour
    NadaEscolhido, // neither size nor colour: nothing stored, the row stays open
};

// Adds `qtd` of the size and colour to the product. With both chosen, a row of the same pair
// takes the quantity; with only the size (or only the colour), the first row (lowest pk) of that
// size (or colour), whatever its colour (or size). The search and the write run in one
// transaction so that two stations adding the same pair still list it once.
TInclusaoGrade IncluiGrade(tulvar::db::Connection& conexao, qint64 produto, std::optional<qint64> tamanho,
                           std::optional<qint64> cor, qint64 qtd);

// The new quantity of an existing row (size and colour stay).
void AlteraGrade(tulvar::db::Connection& conexao, qint64 pk, qint64 qtd);

// Why the grade row may not be deleted (the purchase entries, else the sales, of the product
// with that size and colour, by number), or empty. A row without colour or size matches the
// documents without them.
QString RecusaExclusaoGrade(tulvar::db::Connection& conexao, qint64 pk);

// Deletes the grade row and lowers the product's stock by its quantity, in one transaction; no
// stock-change row is written (the stock was counted in the grade).
void ExcluiGrade(tulvar::db::Connection& conexao, qint64 pk);

// The totals of the grade and of the lots of a product (0 without rows).
struct TTotaisLoteGrade {
    tulvar::Decimal grade;
    tulvar::Decimal lote;
};
TTotaisLoteGrade TotaisLoteGrade(tulvar::db::Connection& conexao, qint64 produto);

// What the totals check asks: a refusal to show (both controls on and the totals differ), or the
// stock the product must take (empty: nothing to do).
struct TDecisaoTotais {
    QString recusa;
    std::optional<tulvar::Decimal> estoque;
};
TDecisaoTotais DecideTotaisLoteGrade(bool controlaGrade, bool controlaLote, const TTotaisLoteGrade& totais);
