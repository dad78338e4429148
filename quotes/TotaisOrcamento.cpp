/*
 * Recomputes a quote's cash total, credit total and discount with SQL over the station's work
 * tables and puts the results in the header. The mode decides which side leads: the header's
 * discount is spread over the lines, the lines' discounts are summed into the header, or the lines
 * are left untouched and just counted. In all three modes the final discount is read back from the
 * lines, so the header agrees with what the columns stored.
 */
#include "quotes/TotaisOrcamento.h"

namespace tulvar::quotes {

namespace {

const Decimal kCem = Decimal::fromInt(100);

// p = D / S × 100, held to 4 decimals; nothing when S is 0.
std::optional<Decimal> Percentual(const Decimal& desconto, const Decimal& bruto) {
    if (bruto.isZero())
        return std::nullopt;
    // Multiplying before dividing leaves a single rounding: 10 of 300 gives 1000 / 300 = 3.3333,
    // where dividing first at 4 decimals would give 0.0333 and then 3.33.
    return (desconto * kCem).divided(bruto, 4, Rounding::HalfEven);
}

} // namespace

// Without product lines the sum is null, which decimalOr turns into 0.
Decimal BrutoVistaOrcamento(db::Connection& c, const TTabelasOrcamento& t) {
    return c
        .exec(QStringLiteral("select sum(valor_un_vista * qtd) as sub_total from ") +
              t.sql(TabelaOrcamento::Orcamentos2) + QStringLiteral(" where codigo_produto is not null"))
        .decimalOr(0, QStringLiteral("sub_total"));
}

// The way back from Percentual, but not an exact one: 3.3333 % of 300 gives 9.9999, not 10.
Decimal DescontoPorPercentual(const Decimal& bruto, const Decimal& percentual) {
    return (bruto * percentual).divided(kCem, 4, Rounding::HalfEven);
}

// With three lines of 100.00 and a header discount of 10.00, a spread finds 3.3333 %, each line
// stores 3.33, and the header's discount comes back as 9.99 with a cash total of 290.01 before
// services.
void TotalizaOrcamentoGeral(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                            ModoTotaliza modo) {
    const QString produtos = t.sql(TabelaOrcamento::Orcamentos2);
    if (modo == ModoTotaliza::EspalhaDesconto) {
        const bool temProduto = c.exec(QStringLiteral("select 1 from ") + produtos +
                                       QStringLiteral(" where codigo_produto is not null limit 1"))
                                    .rows() > 0;
        if (temProduto) {
            const Decimal p = Percentual(h.desconto, BrutoVistaOrcamento(c, t)).value_or(Decimal());
            h.desconto_porc = p;
            // Each line's share is stored at 2 decimals by the column itself.
            c.exec(QStringLiteral("update ") + produtos +
                       QStringLiteral(" set desconto = ((valor_un_vista * qtd) / 100 ) * :Porc where "
                                      "codigo_produto is not null"),
                   {{QStringLiteral("Porc"), QVariant::fromValue(p)}});
        }
    } else if (modo == ModoTotaliza::DescontoDasLinhas) {
        // Both sums come from one statement, so the percentage compares a discount and a gross of
        // the same rows.
        const db::Result r = c.exec(QStringLiteral("select sum(valor_un_vista * qtd) as sub_total, "
                                                   "sum(desconto) as desconto from ") +
                                    produtos + QStringLiteral(" where codigo_produto is not null"));
        h.desconto = r.decimalOr(0, QStringLiteral("desconto"));
        h.desconto_porc =
            Percentual(h.desconto, r.decimalOr(0, QStringLiteral("sub_total"))).value_or(Decimal());
    }
    // The same money discount comes off the cash and the credit total of a line. After a spread
    // the lines take the database's totals; otherwise a line keeps the totals its handler gave by
    // the station's rounding mode, and only the header counts the database's, stored at 2 decimals
    // (halves away from zero, as the lines' columns store them).
    const QString bruto = QStringLiteral("(valor_un_%1 * qtd) - desconto");
    db::Result linhas;
    if (modo != ModoTotaliza::SoTotais) {
        // Has to be a statement of its own after the spread: an UPDATE computes from the old
        // column values, so totals set together with the discount would still subtract the
        // previous one.
        c.exec(QStringLiteral("update ") + produtos + QStringLiteral(" set valor_total_vista = ") +
               bruto.arg(u"vista") + QStringLiteral(", valor_total_prazo = ") + bruto.arg(u"prazo") +
               QStringLiteral(" where codigo_produto is not null"));
        linhas = c.exec(QStringLiteral("SELECT SUM(COALESCE(valor_total_vista, 0)) AS total_vista, "
                                       "SUM(COALESCE(valor_total_prazo, 0)) AS total_prazo, "
                                       "SUM(COALESCE(desconto, 0)) AS desconto FROM ") +
                        produtos);
    } else {
        // A line of 2.35 × 0.500 without discount is 1.175 and counts here as 1.18, even if its
        // stored total is 1.17. Rows without a product have nothing to multiply and count with
        // their stored total.
        const QString soma =
            QStringLiteral("SUM(COALESCE(CASE WHEN codigo_produto IS NOT NULL THEN round(%1, 2) "
                           "ELSE valor_total_%2 END, 0))");
        linhas = c.exec(QStringLiteral("SELECT ") + soma.arg(bruto.arg(u"vista"), u"vista") +
                        QStringLiteral(" AS total_vista, ") + soma.arg(bruto.arg(u"prazo"), u"prazo") +
                        QStringLiteral(" AS total_prazo, SUM(COALESCE(desconto, 0)) AS desconto FROM ") +
                        produtos);
    }
    const Decimal servicos = c.exec(QStringLiteral("SELECT SUM(COALESCE(valor_total, 0)) AS total FROM ") +
                                    t.sql(TabelaOrcamento::Orcamentos3))
                                 .decimalOr(0, QStringLiteral("total"));
    h.total_vista = linhas.decimalOr(0, QStringLiteral("total_vista")) + servicos;
    h.total_prazo = linhas.decimalOr(0, QStringLiteral("total_prazo")) + servicos;
    h.desconto = linhas.decimalOr(0, QStringLiteral("desconto"));
    // Otherwise the percentage stays as the mode left it; with SoTotais that is the value the
    // header came in with.
    if (h.desconto <= Decimal())
        h.desconto_porc = Decimal();
}

} // namespace tulvar::quotes
