/*
 * Computes a product's linked prices in exact decimals and recalculates a row of price editors
 * while the user types and moves between them. The free functions hold the arithmetic; the editor
 * class decides which of them runs. A typed value goes through Digita to Define, which stores it,
 * notifies the screen and lets Mudou run that editor's rule, whose results come back through
 * Define until nothing changes. Leaving an editor goes through Sai, whose rules end in Define too.
 * While SalvarHabilitado is off, values are still stored and shown but no rule runs.
 */
#include "catalogue/PrecosProduto.h"

namespace tulvar::precos {

namespace {
const Decimal kCem = Decimal::fromInt(100);
} // namespace

Decimal RT(const Decimal& x) {
    return x.rounded(2, Rounding::HalfEven);
}

Decimal JurosInteiro(const Decimal& juros) {
    return juros.rounded(0, Rounding::HalfEven);
}

bool ContaComoZero(const Decimal& x) {
    return RT(x).isZero();
}

// a × b / 100 + b, rounded once at the end: the exact value of the rule, not a float's.
static Decimal MaisPercentual(const Decimal& base, const Decimal& percentual) {
    // With a base of 10.00 and 33.35 percent: (333.50 + 1000) / 100 = 13.335, an exact half, which
    // goes to the even 13.34.
    return (percentual * base + base * kCem).divided(kCem, 2, Rounding::HalfEven);
}

Decimal PrecoPorMargem(const Decimal& custo, const Decimal& margem) {
    return MaisPercentual(custo, margem);
}

Decimal PrazoPorJuros(const Decimal& vista, const Decimal& juros) {
    return MaisPercentual(vista, juros);
}

std::optional<Decimal> MargemPorPreco(const Decimal& vista, const Decimal& custo) {
    // Only an exact zero stops here; a cost of 0.004 still divides. Cash 15 over cost 10 gives
    // (1500 - 1000) / 10 = 50.00.
    if (custo.isZero())
        return std::nullopt;
    try {
        // vista × 100 / custo − 100 = (vista × 100 − 100 × custo) / custo, rounded once.
        return (vista * kCem - custo * kCem).divided(custo, 2, Rounding::HalfEven);
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

Decimal JurosPorPrazo(const Decimal& prazo, const Decimal& vista) {
    // The credit price is tested after rounding, the cash price exactly. Credit 110 over cash 100
    // gives (11000 - 10000) / 100 = 10.00.
    if (ContaComoZero(prazo) || vista.isZero())
        return Decimal(0, 2);
    try {
        return (prazo * kCem - vista * kCem).divided(vista, 2, Rounding::HalfEven);
    } catch (const DecimalError&) {
        return Decimal(0, 2);
    }
}

PrazoEJuros RegraA(const Decimal& vista, const Decimal& juros) {
    if (ContaComoZero(vista))
        return {Decimal(0, 2), Decimal(0, 2)};
    try {
        if (ContaComoZero(juros))
            return {RT(vista), juros};
        // The whole percentage serves the price alone; the interest goes back as received. Cash
        // 100 with interest 2.5 gives 102.00 and still 2.5.
        return {PrazoPorJuros(vista, JurosInteiro(juros)), juros};
    } catch (const DecimalError&) {
        return {RT(vista), Decimal(0, 2)};
    }
}

bool PromocaoEmVigor(const std::optional<QDate>& inicio, const std::optional<QDate>& fim, const QDate& hoje) {
    // An invalid date is handled like an empty one: as the end it refuses the promotion, as the
    // start it sets no limit.
    if (!fim || !fim->isValid() || *fim < hoje)
        return false;
    return !inicio || !inicio->isValid() || *inicio <= hoje;
}

std::optional<Decimal> QuantidadePorValor(const Decimal& valor, const Decimal& precoUnitario) {
    if (precoUnitario.isZero())
        return std::nullopt;
    // A DecimalError is not caught here, unlike in the margin and interest rules. An amount of
    // 10.00 at 3.00 a unit gives 3.333.
    return valor.divided(precoUnitario, 3, Rounding::Abnt5891);
}

void TEditoresPreco::Carrega(const std::array<std::optional<Decimal>, NCampos>& valores) {
    // The whole row is in place before the first notice, so a listener that reads another editor
    // finds the new row's value.
    valores_ = valores;
    for (int c = 0; c < NCampos; ++c)
        if (AoMudar)
            AoMudar(Campo(c));
}

void TEditoresPreco::Digita(Campo c, const std::optional<Decimal>& valor) {
    if (SalvarHabilitado && valor != Valor(c))
        LinhaModificada = true;
    Define(c, valor);
}

void TEditoresPreco::Define(Campo c, const std::optional<Decimal>& valor) {
    // An equal value ends the ripple: this is how a chain of rules settles.
    if (valor == Valor(c))
        return;
    valores_[size_t(c)] = valor;
    // Raised before Mudou runs, because a product's rules need a modified row.
    if (SalvarHabilitado)
        LinhaModificada = true;
    if (AoMudar)
        AoMudar(c);
    // A rule's value is a change like any other and runs the editor's own rule; a chain that
    // kept going round would be a fault of the rules, so it is cut rather than left to hang.
    if (profundidade_ > 32)
        return;
    ++profundidade_;
    try {
        Mudou(c);
    } catch (...) {
        // Undone on an exception as well; otherwise later edits would start deeper and be cut too
        // early.
        --profundidade_;
        throw;
    }
    --profundidade_;
}

bool TEditoresPreco::GuardaMudanca() const {
    return SalvarHabilitado && (conjunto_ == Conjunto::Kit || LinhaModificada);
}

void TEditoresPreco::Mudou(Campo c) {
    if (!GuardaMudanca())
        return;
    switch (c) {
    case PrecoVista:
        AplicaRegraA();
        break;
    case Juros:
        jurosPropertiesEditValueChanged();
        break;
    case PrecoGelado:
    case PrecoPromocao:
        // In a product these two prices fall through to the interest rule, which reads the credit
        // price and not the one just changed.
        if (conjunto_ == Conjunto::Kit)
            break;
        [[fallthrough]];
    case PrecoPrazo:
        preco_prazoExit();
        break;
    default:
        break;
    }
}

void TEditoresPreco::Sai(Campo c) {
    if (!SalvarHabilitado)
        return;
    if (conjunto_ == Conjunto::Kit) {
        switch (c) {
        // In a kit, leaving any of these four rebuilds the cash price from cost and margin, then
        // the credit price.
        case Custo:
        case Ml:
        case Juros:
        case PrecoPrazo:
            kitCustoExit();
            break;
        case PrecoVista:
            kitPrecoVistaExit();
            break;
        default:
            break;
        }
        return;
    }
    switch (c) {
    case Custo:
    case Ml:
        custoExit();
        break;
    case PrecoVista:
        preco_vistaExit();
        break;
    case Juros:
        jurosExit();
        break;
    case PrecoPrazo:
    case PrecoGelado:
        preco_prazoExit();
        break;
    default:
        break;
    }
}

void TEditoresPreco::custoExit() {
    if (!Valor(Custo) || *Valor(Custo) <= Decimal())
        return;
    const Decimal preco = PrecoPorMargem(*Valor(Custo), ValorOuZero(Ml));
    Define(PrecoSugerido, preco);
    if (CalcularML) {
        Define(PrecoVista, preco);
        // Both values are read again because setting the cash price may already have run rule A
        // and changed the interest.
        Define(PrecoPrazo, PrazoPorJuros(ValorOuZero(PrecoVista), ValorOuZero(Juros)));
    }
}

void TEditoresPreco::preco_vistaExit() {
    // Without a cost there is no margin to show, and the prices stay as they are. The kit rule
    // leaves the margin alone too.
    if (!Valor(Custo) || *Valor(Custo) <= Decimal()) {
        Define(Ml, Decimal(0, 2));
        return;
    }
    AplicaRegraA();
    Define(Ml, MargemPorPreco(ValorOuZero(PrecoVista), ValorOuZero(Custo)).value_or(Decimal(0, 2)));
}

void TEditoresPreco::jurosExit() {
    if (!Valor(PrecoVista) || *Valor(PrecoVista) <= Decimal())
        return;
    AplicaRegraA();
}

void TEditoresPreco::preco_prazoExit() {
    Define(Juros, JurosPorPrazo(ValorOuZero(PrecoPrazo), ValorOuZero(PrecoVista)));
}

void TEditoresPreco::AplicaRegraA() {
    const Decimal vista = ValorOuZero(PrecoVista);
    const Decimal juros = ValorOuZero(Juros);
    if (ContaComoZero(vista)) {
        Define(PrecoPrazo, Decimal(0, 2));
        Define(Juros, Decimal(0, 2));
        return;
    }
    // Computed before any Define, since those may rewrite the interest. With cash 100 and interest
    // 2.5, a new credit price of 102.00 runs its own rule, which brings the interest to 2.00.
    const PrazoEJuros r = RegraA(vista, juros);
    if (r.juros != juros)
        Define(Juros, r.juros); // the computation failed: no interest, the cash price stands
    Define(PrecoPrazo, r.prazo);
}

void TEditoresPreco::jurosPropertiesEditValueChanged() {
    const Decimal vista = ValorOuZero(PrecoVista);
    Define(Ml, ContaComoZero(vista) ? Decimal(0, 2)
                                    : MargemPorPreco(vista, ValorOuZero(Custo)).value_or(Decimal(0, 2)));
    // Takes the interest with its decimals, unlike rule A: cash 100 with 2.5 gives 102.50 here.
    Define(PrecoPrazo, PrazoPorJuros(ValorOuZero(PrecoVista), ValorOuZero(Juros)));
}

void TEditoresPreco::kitCustoExit() {
    if (!Valor(Custo) || *Valor(Custo) <= Decimal())
        return;
    Define(PrecoVista, PrecoPorMargem(*Valor(Custo), ValorOuZero(Ml)));
    Define(PrecoPrazo, PrazoPorJuros(ValorOuZero(PrecoVista), ValorOuZero(Juros)));
}

void TEditoresPreco::kitPrecoVistaExit() {
    if (!Valor(Custo) || *Valor(Custo) <= Decimal())
        return;
    AplicaRegraA();
    Define(Ml, MargemPorPreco(ValorOuZero(PrecoVista), ValorOuZero(Custo)).value_or(Decimal(0, 2)));
}

} // namespace tulvar::precos
