#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <optional>

// One product line of the sale as the item entry and the line edits work on it: read from the
// station's work table by its key, changed in memory, written back in one statement.

namespace tulvar::pos {

struct TLinhaVenda {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto;
    QString nome_produto, un, aliquota, ncm, tipo, grade, lote, fp;
    std::optional<Decimal> qtd, valor_un, valor_total, custo_un, ml, desconto, icms, valor_icms;
    std::optional<Decimal> qtd_comprimidos, valor_fp, comissao_tabela_preco;
    std::optional<qint64> codigo_cfop;
    QString cfop, cst_icms, cst_pis, cst_cofins, nome_tabela_preco;
    std::optional<bool> rateio_desconto;
    bool puxou_orcamento = false;
};

// The line `pk`; nothing when the table has no such line.
std::optional<TLinhaVenda> LeLinhaVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk);
// Writes every field of the line to its row (a line without a key is appended and gets one).
void GravaLinhaVenda(db::Connection& c, const TTabelasVenda& t, TLinhaVenda& l);
void ExcluiLinhaVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk);

// A line total by the station's mode: "A" rounds half to even, "T" truncates, both to two
// decimals of the exact value; nothing for any other mode (the total is left as it was).
std::optional<Decimal> TotalPeloModo(const QString& modo, const Decimal& valor);

// Reads a typed number of a cell ("1,5", "1.5", "2"); nothing for an empty cell. A text that is
// not a number fails with a message naming the column.
std::optional<Decimal> ValorDigitado(const QString& texto, const QString& coluna);

} // namespace tulvar::pos
