#pragma once

#include "catalogue/ConversaoUnProduto.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

// The unit conversion of an entry item, callable without a window: the purchase quantity and the
// cost of the whole line turned into the stock unit by a conversion of the product, and the
// conversions kept for the next entries (`produtos_conversao_un`).

namespace tulvar::estoque {

// The item's values the conversion changes, held to 4 decimals.
struct TValoresConversao {
    Decimal qtd, custo_un, custo_total;
};

struct TResultadoConversao {
    enum class Estado {
        SemCusto,   // "Custo Atual" empty: nothing happens
        Convertido, // `valores` are the item's new values
        Recusado,   // `mensagem` says why; the item stays as it was
    };
    Estado estado = Estado::SemCusto;
    TValoresConversao valores;
    QString mensagem;
};

// The message of a conversion that cannot be done (no sale-side quantity, or nothing to convert).
QString ConversaoInvalida();

// The purchase quantity `q` and the line's cost `custo` by the conversion (E, S, operation):
// "*" gives q × E ÷ S; any other operation asks that q be a whole multiple of S and gives q ÷ S.
// The unit cost is the line's cost over the new quantity, the total their product; each held to
// 4 decimals, halves to even.
TResultadoConversao ConverteItemEntrada(const Decimal& q, const std::optional<Decimal>& custo,
                                        const TConversaoUn& conversao);

// The product's kept conversions, in key order.
QList<TConversaoUn> ConversoesProduto(db::Connection& c, qint64 produto);
// Both units, both quantities above 0 and an operation "*" or "/": only such a conversion is kept.
bool ConversaoCompleta(const TConversaoUn& conversao);
// The product already keeps a conversion equal in all six columns.
bool ConversaoGuardada(db::Connection& c, qint64 produto, const TConversaoUn& conversao);

} // namespace tulvar::estoque
