#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/PrecosItemEntrada.h"
#include "stock/ServicosEntrada.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The rules of a purchase entry's item lines as the item grid applies them, callable without a
// window: the opening and closing of the grid, the fill-in from a product and a fiscal profile,
// the cost, quantity, margin and price chains, the tax and expense pairs, the unit and stock
// cells, adding and deleting a line, and the sums after the lot, grade and conversion dialogs.
// Every edit is stored in its line at once and commits on its own; messages and questions go
// through the shell's message helpers.

namespace tulvar::estoque {

// The station's settings the grid reads, and the entry's own flags.
struct TParametrosItens {
    bool altera_estoque_entrada = false;
    int casas_decimais_entrada = 2; // decimals of "Custo UN": 2, 3 or 4
    int casas_decimais = 2;         // 2 rounds the derived margins and interest, any other cuts to 3
    QString calcular_custo_ratear;
    QString ajustar_margem_valor;
    bool xml = false;     // the entry was read from a supplier's NF-e XML
    bool lancado = false; // the entry is posted: nothing may change
    // The decimals the cost and price columns show.
    int CasasCusto() const;
    int CasasPreco() const;
    bool Rateia() const { return calcular_custo_ratear == u"S"; }
};

// What the item rules need of their surroundings.
struct TContextoItens {
    db::Connection& c;
    qint64 numero = 0;
    TParametrosItens p;
    // A manager's consent: the manager's login, nothing when refused.
    std::function<std::optional<QString>()> gerente;
    // The user stamp of the stock log rows.
    QString carimbo;
};

// Opening, in this order: the station's settings and the entry's flags; the item stock refreshed
// from the products (with `altera_estoque_entrada`); then either the pro-rating ("S") or, for a
// typed entry with "N", the unit costs set back to the costs as typed.
TParametrosItens AbreItens(db::Connection& c, qint64 numero, int estacao);
// Closing: the entry's lines without a product are deleted.
void FechaItens(db::Connection& c, qint64 numero);

// The columns a clerk may edit on an entry of this kind (a posted entry: none; an imported one:
// not "Código", "Produto" nor "Custo Total").
bool ColunaEditavel(const TParametrosItens& p, const QString& coluna);

// One accepted cell of the line `pk`, by its column. `valor` is the typed value: a Decimal for the
// number columns, a QString for text and codes, invalid for a blank cell. The line is stored; the
// questions and messages of the cell are asked on the way, and the pro-rating runs after the
// cells that change costs and taxes when the station asks for it. Nothing for a cell that takes
// no rule of its own (a free text or amount is stored as typed).
void GravaCelulaItem(TContextoItens& k, qint64 pk, const QString& coluna, const QVariant& valor);

// What came of a product code: found (the line filled in), not found (cleared, the message shown),
// or found without a fiscal profile (the message shown, only the code kept).
enum class TResultadoCodigo { Preenchido, NaoEncontrado, SemPerfil, Limpo };
TResultadoCodigo CodigoProdutoDigitado(TContextoItens& k, qint64 pk, const QString& texto);
// A profile chosen in "Pesquisa De CFOP ": its code and CFOP only.
void PerfilEscolhido(TContextoItens& k, qint64 pk, qint64 codigo, const QVariant& cfop);
// A profile code typed: true when it was found (the profile's rates copied).
bool PerfilDigitado(TContextoItens& k, qint64 pk, const QString& texto);

// "Incluir": a new line of the entry with quantity 1; its pk.
qint64 IncluiItem(db::Connection& c, qint64 numero);
// "Excluir": after "Deseja Realmente Excluir Este Registro ?", the line and, when no other line
// of the entry carries its product, the entry's grade and lot rows of that product, in one
// transaction. False when nothing was deleted.
bool ExcluiItem(db::Connection& c, qint64 numero, qint64 pk);

// The line as the item dialogs take it.
TItemDialogoEntrada ItemDialogo(db::Connection& c, const TParametrosItens& p, qint64 pk);
enum class TQuebra { Lote, Grade };
// After the lot or grade dialog: the breakdown's sum becomes the quantity when it is positive.
void SomaQuebra(db::Connection& c, qint64 numero, qint64 pk, TQuebra q);
// After the conversion dialog (not cancelled): quantity, unit cost and total cost.
void AplicaConversao(db::Connection& c, qint64 pk, const TConversaoEntrada& r);
// After the promotion dialog.
void AplicaPromocao(db::Connection& c, qint64 pk, const TPromocaoEntrada& r);

} // namespace tulvar::estoque
