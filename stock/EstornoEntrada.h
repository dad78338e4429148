#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/LancamentoEntrada.h"

// Reversing a posted purchase entry (`Estornar`): one serializable transaction with the ten
// tables locked that takes back what the posting wrote. A credit entry loses its payables; a cash
// entry its payable and bank movements, its payment and till withdrawal stay marked reversed, and
// the balance of every account it paid from is worked out again from the movements left. Every
// item's quantity leaves stock with its log row and colour/size and lot rows, and the entry is
// pending again. Prices, margins and the product's other columns stay as the posting left them.

namespace tulvar::estoque {

inline const QString kEstornadaComSucesso = QStringLiteral("Entrada Estornada Com Sucesso !");
inline const QString kContaPaga =
    QStringLiteral("Conta Ou Parte Da Conta Paga ! Impossivel Executar Operação !");

// Reverses the entry `numero`: `lancado` true and the success text, or the refusal the clerk
// reads with nothing changed. Failures reach the caller as LancaEntrada's do.
TResultadoLancamento EstornaEntrada(db::Connection& c, qint64 numero, const TQuemLanca& quem);

// The product's cost once `qtd` at `custo_un` leaves a stock of `estoque` at `custo`:
// (estoque × custo − qtd × custo_un) ÷ (estoque − qtd) to the column's 3 decimals, halves to even;
// nothing (the cost stays) unless `qtd` is below `estoque`.
std::optional<Decimal> CustoMedioEstorno(const Decimal& estoque, const Decimal& custo, const Decimal& qtd,
                                         const Decimal& custo_un);

} // namespace tulvar::estoque
