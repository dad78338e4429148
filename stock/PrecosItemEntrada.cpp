/*
 * Recomputes the linked price and tax cells of an entry item after one of them is typed. Each
 * price function stores the typed value in the TPrecosItem first and derives the others from it,
 * so the caller picks the function by the cell edited. The tax functions work on plain values, and
 * ParDoImposto tells which cell goes with which.
 */
#include "stock/PrecosItemEntrada.h"

#include "catalogue/PrecosProduto.h"

#include <QHash>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal R4(const Decimal& d) {
    return d.rounded(4, Rounding::HalfEven);
}
const Decimal kCem = Decimal::fromInt(100);
// Cut to 3 decimals: toward zero.
Decimal C3(const Decimal& d) {
    // 12.3456 becomes 12.345 and -1.2999 becomes -1.299.
    return d.rounded(3, Rounding::Truncate);
}

// The 2-decimal rounding or the 3-decimal cut of a derived margin or surcharge.
Decimal Derivado(const Decimal& exato, int casas_decimais) {
    return casas_decimais == 2 ? precos::RT(exato) : C3(exato);
}
// (a × 100 − 100 × b) / b, the percentage a is above b, rounded or cut once; nothing over a zero b.
std::optional<Decimal> PercentualAcima(const Decimal& a, const Decimal& b, int casas_decimais) {
    // Price 15 over cost 12 gives (1500 − 1200) / 12 = 25. The division gets the exact numerator,
    // so the result is rounded only once. A failing division counts like a zero `b`.
    if (b.isZero())
        return std::nullopt;
    try {
        return casas_decimais == 2 ? (a * kCem - b * kCem).divided(b, 2, Rounding::HalfEven)
                                   : (a * kCem - b * kCem).divided(b, 3, Rounding::Truncate);
    } catch (const DecimalError&) {
        return std::nullopt;
    }
}

} // namespace

void PrecoVistaDigitado(TPrecosItem& i, const Decimal& vista, int casas_decimais) {
    i.preco_vista = vista;
    const auto ml = PercentualAcima(vista, i.custo_un, casas_decimais);
    if (!ml)
        return;
    i.ml = *ml;
    // With cost 12, price 15 and surcharge 10 the credit price is 15 + 1.5 = 16.5. The quotient
    // keeps 12 decimals so that the last step decides the rounding.
    i.preco_prazo =
        Derivado(vista + (i.juros_prazo * vista).divided(kCem, 12, Rounding::Truncate), casas_decimais);
}

void JurosDigitados(TPrecosItem& i, const Decimal& juros) {
    i.juros_prazo = juros;
    i.preco_prazo = precos::ContaComoZero(juros)
                        ? precos::RT(i.preco_vista)
                        : precos::PrazoPorJuros(i.preco_vista, precos::JurosInteiro(juros));
}

void PrecoPrazoDigitado(TPrecosItem& i, const Decimal& prazo, int casas_decimais) {
    i.preco_prazo = prazo;
    if (const auto j = PercentualAcima(prazo, i.preco_vista, casas_decimais))
        i.juros_prazo = *j;
}

void MargemDigitada(TPrecosItem& i, const Decimal& ml) {
    i.ml = ml;
    i.preco_vista = precos::PrecoPorMargem(i.custo_un, ml);
    // Builds on the cash price just set, so it must come second.
    i.preco_prazo = precos::PrazoPorJuros(i.preco_vista, i.juros_prazo);
}

Decimal BaseImpostos(const Decimal& custo_sem_imposto, const Decimal& qtd) {
    return R4(custo_sem_imposto * qtd);
}
Decimal ValorPorPercentual(const Decimal& base, const Decimal& percentual) {
    // The way back can differ through rounding: 18% of 0.10 is 0.018, held as 0.02, which
    // PercentualPorValor turns into 20.
    return precos::RT((base * percentual).divided(kCem, 8, Rounding::HalfEven));
}
std::optional<Decimal> PercentualPorValor(const Decimal& base, const Decimal& valor) {
    if (base.isZero())
        return std::nullopt;
    return (valor * kCem).divided(base, 2, Rounding::HalfEven);
}

QString ParDoImposto(const QString& coluna) {
    // Holds both directions, so a new pair needs two entries. A column outside the table gives an
    // empty string.
    static const QHash<QString, QString> pares{
        {S("icms"), S("valor_icms")},     {S("porc_subst"), S("valor_subs")},
        {S("ipi"), S("valor_ipi")},       {S("pis"), S("valor_pis")},
        {S("cofins"), S("valor_cofins")}, {S("base_despesa"), S("valor_despesa")},
        {S("valor_icms"), S("icms")},     {S("valor_subs"), S("porc_subst")},
        {S("valor_ipi"), S("ipi")},       {S("valor_pis"), S("pis")},
        {S("valor_cofins"), S("cofins")}, {S("valor_despesa"), S("base_despesa")}};
    return pares.value(coluna.toLower());
}
bool PercentualDeImposto(const QString& coluna) {
    // Goes by the prefix alone: `base_despesa` counts as a percentage, and so does a column that
    // has no pair.
    return !coluna.toLower().startsWith(u"valor_");
}

} // namespace tulvar::estoque
