#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct TContextoGravacao;

// The components of a kit (`produtos_kit`), callable without a window: the component's code,
// the save's checks, the row's totals, the kit's re-pricing from its components, and the carrying
// of a saved product's new prices into the kits it belongs to.

// A component row as the kit page edits it.
struct TComponenteKit {
    std::optional<qint64> pk;  // empty: a new row
    qint64 codigo_produto = 0; // the kit
    std::optional<qint64> codigo_produto_kit;
    QString nome_produto_kit;
    std::optional<tulvar::Decimal> qtd, custo, ml, preco_vista, juros, preco_prazo;
};

// What the typed component code found.
struct TBuscaComponente {
    enum class Estado { Encontrado, EhKit, NaoEncontrado };
    Estado estado = Estado::NaoEncontrado;
    QString mensagem; // the warning when not found or a kit
    QString nome;
    std::optional<tulvar::Decimal> custo, ml, preco_vista, juros, preco_prazo;
};
TBuscaComponente BuscaComponente(tulvar::db::Connection& conexao, qint64 codigo);
// Copies a found product's name and values into the row.
void CopiaComponente(const TBuscaComponente& achado, TComponenteKit& linha);

// Why the row may not be saved: the warning and the editor to focus ("codigo_produto_kit",
// "qtd_kit").
struct TFalhaKit {
    QString mensagem;
    QString controle;
};
std::optional<TFalhaKit> ChecaComponenteKit(const TComponenteKit& linha);

// The kit's values after a re-pricing.
struct TPrecoKit {
    tulvar::Decimal custo, preco_vista, preco_prazo, juros, ml;
};

// Sets the kit's cost and prices to the sums of its components times their quantities, its
// interest and margin from them (0 when the cash or cost sum is 0). Writes no price log row.
TPrecoKit RecalculaKit(tulvar::db::Connection& conexao, qint64 kit);

// Posts the component row with its totals (quantity times each unit value) and re-prices the
// kit, in one transaction. Returns the kit's new values.
TPrecoKit GravaComponenteKit(tulvar::db::Connection& conexao, TComponenteKit linha);

// Deletes the component row; the kit keeps its prices until the next component is saved.
void ExcluiComponenteKit(tulvar::db::Connection& conexao, qint64 pk);

// After a product was saved: when it is a component of kits and its cash price, credit price or
// cost differ from the values remembered when its editing began, asks `pergunta` and on Yes
// writes its values into every kit row of it (totals rounded to two decimals) and re-prices each
// of those kits. Runs on the caller's transaction. Returns the kits re-priced.
int AtualizaPrecoKitsDoProduto(tulvar::db::Connection& conexao, qint64 codigo,
                               const TContextoGravacao& contexto, const std::function<bool()>& pergunta);

// The question of the carrying.
QString PerguntaAtualizaKits();

// Whether saving the product with these prices asks the carrying: it is a component of kits and
// its cash price, credit price or cost differ from those remembered when its editing began.
// A price the row does not bring counts with its stored value.
bool KitsPedemAtualizacao(tulvar::db::Connection& conexao, qint64 codigo,
                          const QMap<QString, QVariant>& valores, const TContextoGravacao& contexto);
