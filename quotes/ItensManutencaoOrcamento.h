#pragma once

#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <functional>
#include <optional>

// The items of a stored quote as the maintenance edits them, line by line in `orcamentos2`: a
// line added and deleted, the lines left without product deleted, and the cells with rules of
// their own (the product code, a product chosen in the search, the quantity, both unit prices and
// the margin). Each rule saves the line. The totals follow the sale's line total rule; the
// discount counts only in the margin's credit total.

namespace tulvar::quotes {

struct TDialogosItemManutencao {
    std::function<void(const QString&)> alerta;
    std::function<bool()> gerente; // a manager's consent (true: given)
    std::function<TTabelaPrecoEscolhida(qint64 produto)> tabelaPreco;
};

extern const char* const kSemTabelaPrecoManutencao;

// A line of quantity 1 without product in the quote `numero`; its key.
qint64 IncluiItemOrcamento(db::Connection& c, qint64 numero);
void ExcluiItemOrcamento(db::Connection& c, qint64 pk);
// Closing the window: the lines without product are deleted.
void ApagaItensSemProduto(db::Connection& c, qint64 numero);

// A cell without rule of its own ("Custo", "Desconto") written as typed.
void GravaCampoItemManutencao(db::Connection& c, qint64 pk, const QString& campo,
                              const std::optional<Decimal>& valor);

// The product code typed (empty clears the line). True when a product was found and taken.
bool EntraCodigoItemManutencao(db::Connection& c, qint64 pk, const QString& texto, const QString& modo,
                               const TDialogosItemManutencao& d);
// A product chosen in the product search; price lists are not consulted.
void EscolheProdutoItemManutencao(db::Connection& c, qint64 pk, qint64 produto, const QString& modo);
void AlteraQtdItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtd,
                             const QString& modo);
void AlteraVistaItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& valor,
                               const QString& modo);
void AlteraPrazoItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& valor,
                               const QString& modo);
// The margin typed: lowered, with `pedirSenha`, only with the manager's consent (else the old one
// stays); the prices follow from the cost and the product's interest.
void AlteraMargemItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& ml,
                                const QString& modo, bool pedirSenha, const TDialogosItemManutencao& d);

} // namespace tulvar::quotes
