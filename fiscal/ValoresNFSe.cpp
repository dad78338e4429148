/*
 * Computes the amounts of a service note from its total, deductions and rates. CalculaValores
 * works on the unrounded base; Percentual keeps four decimals, then RoundTo5 rounds the ISS and
 * Armazenado the other amounts.
 */
#include "fiscal/ValoresNFSe.h"

using tulvar::Decimal;
using tulvar::Rounding;

namespace nfse {

namespace {

const Decimal kCem = Decimal::fromInt(100);

// A rate of an amount, kept to four decimals as the computation carries its values.
Decimal Percentual(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(kCem, 4, Rounding::HalfUp);
}

Decimal Armazenado(const Decimal& v) {
    return v.rounded(2, Rounding::HalfUp);
}

} // namespace

// A missing quantity counts as 1. Ties go to the even digit: 0.125 gives 0.12, where Armazenado
// would give 0.13.
Decimal TotalLinhaServico(const std::optional<Decimal>& qtd, const Decimal& valor) {
    return (qtd.value_or(Decimal::fromInt(1)) * valor).rounded(2, Rounding::HalfEven);
}

Decimal RoundTo5(const Decimal& valor) {
    const Decimal v = valor.normalized();
    if (v.scale() <= 2)
        return v;
    // The third decimal of the value's own digits.
    const Decimal tres = v.abs().rounded(3, Rounding::Truncate);
    const std::int64_t terceiro = (tres * Decimal::fromInt(1000)).toInt64() % 10;
    // 6.1725 has third decimal 2 and gives 6.17; 1.235 gives 1.24. Ceiling moves negatives towards
    // zero: -1.236 gives -1.23.
    return v.rounded(2, terceiro >= 5 ? Rounding::Ceiling : Rounding::HalfUp);
}

TValoresNFSe CalculaValores(const TEntradaValoresNFSe& e) {
    TValoresNFSe r;
    const Decimal base = e.totalServicos - e.deducoes - e.descontoIncondicionado;
    r.base = Armazenado(base);
    r.iss = RoundTo5(Percentual(e.aliquotaIss, base));
    // Only an exact "N" means not withheld; an empty value withholds the ISS.
    r.issRetido = e.issRetido == u"N" ? Decimal(0, 2) : r.iss;
    r.valorPis = Armazenado(Percentual(e.pis, base));
    r.valorCofins = Armazenado(Percentual(e.cofins, base));
    r.valorIr = Armazenado(Percentual(e.ir, base));
    r.liquido = Armazenado(e.totalServicos - r.issRetido);
    return r;
}

} // namespace nfse
