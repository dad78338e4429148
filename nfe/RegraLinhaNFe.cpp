#include "nfe/RegraLinhaNFe.h"

#include <optional>

using tulvar::Decimal;
using tulvar::Rounding;

namespace nfe {

namespace {

const Decimal cem = Decimal::fromInt(100);

// Four decimals while computing, halves to even; two when stored.
Decimal Quatro(const Decimal& d) {
    return d.rounded(4, Rounding::HalfEven);
}
Decimal Duas(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven);
}
Decimal Porcento(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(cem, 4, Rounding::HalfEven);
}
// `base` less `reducao` percent of `sobre`.
Decimal Reduzida(const Decimal& base, const Decimal& reducao, const Decimal& sobre) {
    return Quatro(base - (reducao * sobre).divided(cem, 6, Rounding::HalfEven));
}

// The code read as a number; a code that is not one takes no rule.
std::optional<int> Codigo(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The substitution computed from the line's base: `icms_subst` percent of B forms its base, and
// `porc_subst` is its rate.
void SubstituicaoCalculada(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l, const Decimal& b) {
    const Decimal base = Porcento(l.icms_subst, b);
    r.base_subs = Duas(base);
    r.valor_subs = Duas(Porcento(l.porc_subst, base));
    r.gravaSubs = true;
}
// The substitution typed in the tax dialog.
void SubstituicaoDaLinha(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l) {
    r.base_subs = Duas(l.base_subs);
    r.valor_subs = Duas(l.valor_subs);
}
void Icms(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l, const Decimal& b) {
    r.base_icms = Duas(b);
    r.valor_icms = Duas(Porcento(l.icms, b));
}

void RegimeNormal(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l, int cst, int finalidade) {
    const bool doValorTotal = cst == 0 || cst == 10 || cst == 20 || cst == 51 || cst == 70;
    if (doValorTotal || cst == 90) {
        Decimal b;
        if (finalidade == 1) {
            // A complementary note: the base typed on the line less the reduction of the line's
            // value; the item carries that base too.
            b = Reduzida(l.base_icms, l.reducao, l.valor_total);
        } else if (cst == 90) {
            b = Reduzida(l.base_icms, l.reducao, l.base_icms);
        } else {
            b = Reduzida(l.valor_total, l.reducao, l.valor_total);
            r.gravaIcms = true;
        }
        Icms(r, l, b);
        if (cst == 10 || cst == 70)
            SubstituicaoCalculada(r, l, b);
    }
    if (cst == 30)
        SubstituicaoCalculada(r, l, Reduzida(l.valor_total, l.reducao, l.valor_total));
    if (cst == 90)
        SubstituicaoDaLinha(r, l);
}

void SimplesNacional(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l, int csosn) {
    switch (csosn) {
    case 201:
        // The rule leaves B open for this code: the line's value less its reduction.
        SubstituicaoCalculada(r, l, Reduzida(l.valor_total, l.reducao, l.valor_total));
        break;
    case 202:
    case 203:
        SubstituicaoDaLinha(r, l);
        break;
    case 900:
        if (l.icms.sign() > 0)
            Icms(r, l, Reduzida(l.base_icms, l.reducao, l.base_icms));
        SubstituicaoDaLinha(r, l);
        break;
    default:
        break;
    }
}

void Ipi(TImpostosLinhaNFe& r, const TColunasLinhaNFe& l) {
    r.base_ipi = l.base_ipi;
    r.valor_ipi = l.valor_ipi;
    const QString cst = l.cst_ipi.trimmed();
    const bool comValor = cst == u"00" || cst == u"49" || cst == u"50" || cst == u"99";
    if (!comValor)
        return; // a value typed on another code stays on the line only
    if (l.ipi_tipo_calculo == u"P") {
        r.base_ipi = l.valor_total;
        r.valor_ipi = Duas(Porcento(l.ipi, l.valor_total));
    } else {
        r.valor_ipi = Duas(l.ipi_qtd_un_padrao * l.ipi_valor_un);
    }
    r.ipiNoCabecalho = r.valor_ipi.sign() > 0;
}

} // namespace

TImpostosLinhaNFe RegraLinhaNFe(const TColunasLinhaNFe& l, TRegimeNFe regime, int finalidade) {
    TImpostosLinhaNFe r;
    if (l.p_s == u"S") {
        r.base_iss = Duas(Reduzida(l.valor_total, l.reducao_issqn, l.valor_total));
        return r;
    }
    if (const auto codigo = Codigo(l.cst_icms)) {
        if (regime == TRegimeNFe::Normal)
            RegimeNormal(r, l, *codigo, finalidade);
        else if (regime == TRegimeNFe::SimplesNacional)
            SimplesNacional(r, l, *codigo);
    }
    Ipi(r, l);
    return r;
}

void TTotaisImpostosNFe::Soma(const TColunasLinhaNFe& l, const TImpostosLinhaNFe& i) {
    if (l.p_s == u"S") {
        base_iss += i.base_iss;
        valor_servicos += l.valor_total;
        return;
    }
    base_icms += i.base_icms;
    valor_icms += i.valor_icms;
    base_subs += i.base_subs;
    icms_subs += i.valor_subs;
    if (i.ipiNoCabecalho) {
        base_ipi += l.valor_total;
        valor_ipi += i.valor_ipi;
    }
    valor_produtos += l.valor_total;
}

} // namespace nfe
