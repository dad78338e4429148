#include "catalogue/PrecosAlteracaoLote.h"

using tulvar::Decimal;
using tulvar::Rounding;

namespace alteracao_lote {

namespace {
const Decimal kCem(100, 0);
const Decimal kCentesimo(1, 2); // x / 100, exactly
bool naoZero(const Decimal& x) { return !RT(x).isZero(); }
// a x 100 / b - 100, or nothing when b is zero.
std::optional<Decimal> percentual(const Decimal& a, const Decimal& b) {
    if (b.isZero())
        return std::nullopt;
    return (a * kCem).divided(b, 10, Rounding::HalfEven) - kCem;
}
} // namespace

Decimal RT(const Decimal& x) { return x.rounded(2, Rounding::HalfEven); }

void SaiCustoOuMargem(Precos& p) {
    if (p.custo <= Decimal())
        return;
    p.preco_vista = RT(p.custo + p.custo * p.ml * kCentesimo);
    p.preco_prazo = RT(p.preco_vista + p.preco_vista * p.juros * kCentesimo);
}

void RegraA(Precos& p) {
    if (!naoZero(p.preco_vista)) {
        p.preco_prazo = Decimal();
        p.juros = Decimal();
        return;
    }
    if (naoZero(p.juros)) {
        const Decimal w = p.juros.rounded(0, Rounding::HalfEven);
        p.preco_prazo = RT(p.preco_vista + p.preco_vista * w * kCentesimo);
    } else {
        p.preco_prazo = RT(p.preco_vista);
    }
}

void SaiPrecoVista(Precos& p) {
    if (p.custo <= Decimal())
        return;
    RegraA(p);
    p.ml = RT(*percentual(p.preco_vista, p.custo));
}

void MudaJuros(Precos& p) {
    const auto m = naoZero(p.preco_vista) ? percentual(p.preco_vista, p.custo) : std::nullopt;
    p.ml = m ? RT(*m) : Decimal();
    p.preco_prazo = RT(p.preco_vista + p.preco_vista * p.juros * kCentesimo);
}

void MudaPrecoPrazo(Precos& p) {
    const auto j = naoZero(p.preco_prazo) ? percentual(p.preco_prazo, p.preco_vista) : std::nullopt;
    p.juros = j ? RT(*j) : Decimal();
}

} // namespace alteracao_lote
