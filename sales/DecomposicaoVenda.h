#pragma once

// The size/colour and lot breakdown of one line of a stored sale (`vendas_grade`, `vendas_lote`):
// entered while the sale is not booked, its returned quantities once it is, read-only once the
// line is returned.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace tulvar::sales {

// The line the breakdown belongs to.
struct TLinhaDecomposicao {
    qint64 numero = 0;
    QString lancado;
    qint64 pk = 0;
    qint64 codigo_produto = 0;
    QString devolvido;
};

enum class TModoDecomposicao {
    SoLeitura, // the line is returned
    Entrada,   // the sale is not booked: rows are added and deleted
    Devolucao, // the sale is booked: the rows' returned quantities are typed
};
TModoDecomposicao ModoDecomposicao(const TLinhaDecomposicao& l);

// The kinds of breakdown.
enum class TTipoDecomposicao { Grade, Lote };

// The line's rows, with the names a grid shows: sizes and colours (with the colour's picture),
// or lots.
db::Result LinhasDecomposicao(db::Connection& c, TTipoDecomposicao tipo, const TLinhaDecomposicao& l);
// The product's lots with stock.
db::Result LotesComEstoqueLinha(db::Connection& c, qint64 produto);
db::Result ListaCoresDecomposicao(db::Connection& c);
db::Result ListaTamanhosDecomposicao(db::Connection& c);

// A new row; the refusal (nothing written) or nothing. Only while the sale, as stored, is not
// booked ("Venda Já Lançada !" otherwise).
std::optional<QString> IncluiGradeDecomposicao(db::Connection& c, const TLinhaDecomposicao& l,
                                               std::optional<qint64> cor, std::optional<qint64> tamanho,
                                               const std::optional<Decimal>& qtd);
std::optional<QString> IncluiLoteDecomposicao(db::Connection& c, const TLinhaDecomposicao& l,
                                              std::optional<qint64> lotePk,
                                              const std::optional<Decimal>& qtd);
// False when the sale, as stored, is booked (nothing deleted).
bool ExcluiDecomposicao(db::Connection& c, TTipoDecomposicao tipo, qint64 pk);
// A row's returned quantity; the refusal when it is above the row's quantity (nothing written).
std::optional<QString> GravaQtdDevolvidaDecomposicao(db::Connection& c, TTipoDecomposicao tipo, qint64 pk,
                                                     const std::optional<Decimal>& qtdDevolvida);

} // namespace tulvar::sales
