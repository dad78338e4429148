#pragma once

#include "platform/core/Decimal.h"

#include <QDate>

#include <array>
#include <functional>
#include <optional>

// The five linked money values of a product (cost, margin over cost, cash price, interest over
// the cash price, credit price) and the suggested price: each rule with its guard and rounding,
// as the product register, its kit rows, the bulk change and the price readjustment apply them.
// Every computation is exact; only the named roundings change a value.
namespace tulvar::precos {

// Rounded to two decimals, an exact half to the even neighbour.
Decimal RT(const Decimal& x);
// The interest as a whole percentage, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
Decimal JurosInteiro(const Decimal& juros);
// A value counts as zero when it rounds to 0.00.
bool ContaComoZero(const Decimal& x);

// RT(margem × custo / 100 + custo): the suggested price, and the cash price from cost and margin.
Decimal PrecoPorMargem(const Decimal& custo, const Decimal& margem);
// RT(juros × vista / 100 + vista), the interest with its decimals.
Decimal PrazoPorJuros(const Decimal& vista, const Decimal& juros);
// RT(vista × 100 / custo − 100); nothing when the division fails (a cost of 0).
std::optional<Decimal> MargemPorPreco(const Decimal& vista, const Decimal& custo);
// RT(prazo × 100 / vista − 100) when the credit price is not zero; 0 when it is zero or the
// division fails (a cash price of 0).
Decimal JurosPorPrazo(const Decimal& prazo, const Decimal& vista);

// Credit-price rule A: no cash price gives no credit price and no interest; no interest gives the
// cash price; otherwise the cash price plus the whole-percent interest. A computation that fails
// (a value beyond the type's range) clears the interest and keeps the cash price.
struct PrazoEJuros {
    Decimal prazo;
    Decimal juros;
};
PrazoEJuros RegraA(const Decimal& vista, const Decimal& juros);

// The promotional price is in force while `hoje` lies between the start and end dates, both
// days included; an empty date counts as the earliest possible date, so a promotion without an
// end date is never in force and one without a start date runs until its end.
bool PromocaoEmVigor(const std::optional<QDate>& inicio, const std::optional<QDate>& fim, const QDate& hoje);

// A quantity derived from an amount (a scale label, a typed line total): the amount over the unit
// price, rounded to three decimals by ABNT NBR 5891. Nothing when the unit price is zero.
std::optional<Decimal> QuantidadePorValor(const Decimal& valor, const Decimal& precoUnitario);

// The price editors of one product row (or of one kit component row) and the chains between
// them. A value set by a rule counts as a change of that editor and runs its value-changed
// rule, exactly as a typed one does, so one edit can ripple through the others until the values
// settle. The screen shows each change through `AoMudar`.
class TEditoresPreco {
public:
    enum Campo {
        Custo,
        Ml,
        PrecoSugerido,
        PrecoVista,
        Juros,
        PrecoPrazo,
        PrecoGelado,
        PrecoPromocao,
        NCampos
    };
    // The product's own editors, or a kit component row's (other guards, no suggested price).
    enum class Conjunto { Produto, Kit };

    explicit TEditoresPreco(Conjunto conjunto = Conjunto::Produto) : conjunto_(conjunto) {}

    // The product (or kit row) is being added or altered.
    bool SalvarHabilitado = false;
    // A field of the row changed since it entered its editing state (the product only).
    bool LinhaModificada = false;
    // `CALCULAR_ML` of the station's product settings.
    bool CalcularML = true;
    // Called after each editor's value changed, with the editor.
    std::function<void(Campo)> AoMudar;

    // The editor's value; nothing for an empty editor (which counts as 0 in every rule).
    const std::optional<Decimal>& Valor(Campo c) const { return valores_[size_t(c)]; }
    Decimal ValorOuZero(Campo c) const { return Valor(c).value_or(Decimal()); }

    // Shows a stored row (or an empty one): no rule runs.
    void Carrega(const std::array<std::optional<Decimal>, NCampos>& valores);
    // A value typed by the user; it marks the row modified while editing and runs the rules.
    void Digita(Campo c, const std::optional<Decimal>& valor);

    // Leaving an editor.
    void Sai(Campo c);

private:
    void Define(Campo c, const std::optional<Decimal>& valor);
    void Mudou(Campo c);
    bool GuardaMudanca() const;
    // The rules, by handler.
    void custoExit();
    void preco_vistaExit();
    void jurosExit();
    void preco_prazoExit();
    void AplicaRegraA();
    void jurosPropertiesEditValueChanged();
    void kitCustoExit();
    void kitPrecoVistaExit();

    Conjunto conjunto_;
    std::array<std::optional<Decimal>, NCampos> valores_{};
    int profundidade_ = 0;
};

} // namespace tulvar::precos
