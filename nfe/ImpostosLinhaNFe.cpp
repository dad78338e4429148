/*
 * Holds the hand-edited taxes of one note line as a map from column name to value, and moves it
 * between `nota2` and the editor. LeImpostosLinha fills the map, AlteraImposto stores one edited
 * field and recomputes what hangs on it, and GravaImpostosLinha writes the columns back. A
 * recomputed column does not set off its own dependants: a new reduction changes base_icms, but
 * valor_icms follows only when icms is edited. The order of the edits therefore shapes the result.
 */
#include "nfe/ImpostosLinhaNFe.h"

#include "nfe/RegistroNFe.h"

#include <QSet>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const Decimal kCem(100, 0);

// A column absent from the map counts as zero, so the formulas below also work on a partly filled
// map.
Decimal N(const TLinhaImpostos& l, const QString& c) {
    const QVariant v = l.value(c);
    return v.isValid() ? v.value<Decimal>() : Decimal();
}
// Stored to the cent, halves to even.
void Poe(TLinhaImpostos& l, const QString& c, const Decimal& v) {
    l.insert(c, QVariant::fromValue(v.rounded(2, Rounding::HalfEven)));
}
// A share of a base: `taxa` percent of `base`.
Decimal Parte(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(kCem, 4, Rounding::HalfEven);
}
void Zera(TLinhaImpostos& l, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas)
        Poe(l, S(c), Decimal());
}
} // namespace

// This list decides what is both read and written, so a name added here must exist in `nota2`.
// valor_total is left out on purpose of writing: the reader appends it by itself and the writer
// never touches it.
const QStringList& ColunasImpostos() {
    static const QStringList k{S("cst_icms"),
                               S("base_icms"),
                               S("reducao"),
                               S("icms"),
                               S("valor_icms"),
                               S("mva_ajustado"),
                               S("base_subs"),
                               S("icms_subst"),
                               S("porc_subst"),
                               S("valor_subs"),
                               S("pdif"),
                               S("vdif"),
                               S("cst_pis"),
                               S("base_pis"),
                               S("reducao_pis"),
                               S("pis"),
                               S("valor_pis"),
                               S("cst_cofins"),
                               S("base_cofins"),
                               S("reducao_cofins"),
                               S("cofins"),
                               S("valor_cofins"),
                               S("cst_ipi"),
                               S("ipi_tipo_calculo"),
                               S("base_ipi"),
                               S("reducao_ipi"),
                               S("ipi"),
                               S("ipi_qtd_un_padrao"),
                               S("ipi_valor_un"),
                               S("valor_ipi"),
                               S("cenq_ipi"),
                               S("perc_base_uf_dest"),
                               S("valor_base_uf_dest"),
                               S("perc_aliq_int_uf_dest"),
                               S("valor_aliq_int_uf_dest"),
                               S("perc_aliq_uf_envolvidas"),
                               S("valor_aliq_uf_envolvidas"),
                               S("perc_difal_partilhado"),
                               S("valor_difal_partilhado"),
                               S("perc_partilha_uf_dest"),
                               S("valor_partilha_uf_dest"),
                               S("perc_fundo_pobreza"),
                               S("valor_fundo_pobreza"),
                               S("total_icms_recolhido_dest"),
                               S("perc_partilha_uf_remetente"),
                               S("valor_partilha_uf_remetente")};
    return k;
}

bool IpiPorValor(const TLinhaImpostos& l) {
    // The text is compared untrimmed, so nothing but exactly "P" means percentage.
    return l.value(S("ipi_tipo_calculo")).toString() != u"P";
}

// valor_ipi keeps its old amount after the switch; it is recomputed when a positive base, rate,
// quantity or value per unit is entered.
void AplicaTipoIpi(TLinhaImpostos& l) {
    if (IpiPorValor(l))
        Zera(l, {"base_ipi", "reducao_ipi", "ipi"});
    else
        Zera(l, {"ipi_qtd_un_padrao", "ipi_valor_un"});
}

// Codes and the IPI type are handled first and return, because the rest reads `valor` as a
// Decimal. The numeric branches take the line's value from `total` and their other operands from
// the map.
void AlteraImposto(TLinhaImpostos& l, const QString& campo, const QVariant& valor, const Decimal& total,
                   int regime) {
    static const QSet<QString> kInterestaduais{S("perc_base_uf_dest"), S("perc_aliq_int_uf_dest"),
                                               S("perc_aliq_uf_envolvidas"), S("perc_fundo_pobreza"),
                                               S("perc_partilha_uf_dest")};
    if (campo == u"cst_icms" || campo == u"cst_pis" || campo == u"cst_cofins" || campo == u"cst_ipi") {
        // An entry such as "52 - text" is cut to "52 " with its blank, which is why the IPI test
        // below trims before comparing.
        const QString codigo = valor.toString().left(3);
        l.insert(campo, codigo);
        if (campo == u"cst_icms" && codigo == u"202")
            Poe(l, S("base_icms"), total);
        if (campo == u"cst_ipi" && codigo.trimmed() == u"52")
            Zera(l, {"base_ipi", "reducao_ipi", "ipi", "valor_ipi"});
        return;
    }
    if (campo == u"ipi_tipo_calculo") {
        l.insert(campo, valor.toString());
        AplicaTipoIpi(l);
        return;
    }
    if (campo == u"cenq_ipi") {
        l.insert(campo, valor.toString());
        return;
    }
    // This return covers the interstate percentages alone; any other field left blank goes on as
    // zero.
    if (kInterestaduais.contains(campo) && !valor.isValid())
        return;
    const Decimal v = valor.isValid() ? valor.value<Decimal>() : Decimal();
    // Stored before the branches run, so that they can read the new value back through N. It is
    // kept as entered, without rounding to cents, so a rate may have more than two places.
    l.insert(campo, QVariant::fromValue(v));
    if (campo == u"reducao") {
        Poe(l, S("base_icms"), total - Parte(v, total));
    } else if (campo == u"icms") {
        Poe(l, S("valor_icms"), Parte(v, N(l, S("base_icms"))));
        if (N(l, S("pdif")).sign() > 0)
            Poe(l, S("vdif"), N(l, S("valor_icms")));
    } else if (campo == u"mva_ajustado") {
        // For 202 the margin is added to the total: 40 on 200.00 gives a base of 280.00. With any
        // other code the margin is just stored.
        if (l.value(S("cst_icms")).toString().trimmed() == u"202")
            Poe(l, S("base_subs"), (total * v).divided(kCem, 8, Rounding::HalfEven) + total);
    } else if (campo == u"porc_subst") {
        // Here the percentage lowers the base: 10 on 200.00 leaves 180.00. A zero leaves base_subs
        // as it was instead of setting it back to the total.
        if (v.sign() > 0)
            Poe(l, S("base_subs"), total - (v.divided(kCem, 8, Rounding::HalfEven) * total));
    } else if (campo == u"icms_subst") {
        // The line's own ICMS is taken off the substitution amount: 18% of a 280.00 base is 50.40,
        // less 36.00 of ICMS leaves 14.40. Base and ICMS are read from the map, so they should be
        // settled before this rate is entered.
        Poe(l, S("valor_subs"),
            v.divided(kCem, 8, Rounding::HalfEven) * N(l, S("base_subs")) - N(l, S("valor_icms")));
    } else if (campo == u"pis") {
        Poe(l, S("valor_pis"), Parte(v, N(l, S("base_pis"))));
    } else if (campo == u"cofins") {
        Poe(l, S("valor_cofins"), Parte(v, N(l, S("base_cofins"))));
    } else if (campo == u"base_ipi" || campo == u"ipi") {
        // Either field may be the edited one, since both are read from the map: a rate of 10 on a
        // base of 200.00 gives 20.00. A zero leaves the earlier amount in place.
        if (v.sign() > 0)
            Poe(l, S("valor_ipi"),
                (N(l, S("ipi")) * N(l, S("base_ipi"))).divided(kCem, 8, Rounding::HalfEven));
    } else if (campo == u"ipi_qtd_un_padrao" || campo == u"ipi_valor_un") {
        if (v.sign() > 0)
            Poe(l, S("valor_ipi"), N(l, S("ipi_qtd_un_padrao")) * N(l, S("ipi_valor_un")));
    } else if (campo == u"perc_base_uf_dest") {
        Poe(l, S("valor_base_uf_dest"), Parte(v, total));
    } else if (campo == u"perc_aliq_int_uf_dest" || campo == u"perc_aliq_uf_envolvidas") {
        Poe(l,
            campo == u"perc_aliq_int_uf_dest" ? S("valor_aliq_int_uf_dest") : S("valor_aliq_uf_envolvidas"),
            Parte(v, total));
        // With a total of 1000.00 and rates of 18 and 12, the amounts are 180.00 and 120.00, the
        // difference 6 percent and 60.00. Both differences are redone whichever of the two rates
        // changed.
        Poe(l, S("perc_difal_partilhado"),
            N(l, S("perc_aliq_int_uf_dest")) - N(l, S("perc_aliq_uf_envolvidas")));
        Poe(l, S("valor_difal_partilhado"),
            N(l, S("valor_aliq_int_uf_dest")) - N(l, S("valor_aliq_uf_envolvidas")));
    } else if (campo == u"perc_fundo_pobreza") {
        Poe(l, S("valor_fundo_pobreza"), Parte(v, total));
    } else if (campo == u"perc_partilha_uf_dest") {
        // The share splits the difference already stored: of 60.00, a share of 40 gives 24.00 to
        // the destination and, outside regime 0, the other 60 percent, 36.00, to the sender.
        // Changing the rates later does not redo this split.
        const Decimal difal = N(l, S("valor_difal_partilhado"));
        Poe(l, S("valor_partilha_uf_dest"), Parte(v, difal));
        Poe(l, S("total_icms_recolhido_dest"), N(l, S("valor_partilha_uf_dest")));
        if (regime == 0) {
            Zera(l, {"perc_partilha_uf_remetente", "valor_partilha_uf_remetente"});
        } else {
            const Decimal remetente = kCem - v;
            Poe(l, S("perc_partilha_uf_remetente"), remetente);
            Poe(l, S("valor_partilha_uf_remetente"),
                (remetente * difal).divided(kCem, 8, Rounding::HalfEven));
        }
    }
}

TLinhaImpostos LeImpostosLinha(db::Connection& c, int loja, qint64 pk) {
    QStringList cols = ColunasImpostos();
    cols << S("valor_total");
    QStringList nomes;
    for (const QString& col : cols)
        nomes << db::identifier(col);
    const auto r = c.exec(S("select ") + nomes.join(u',') + S(" from nota2 where pk = :pPk and loja = :wL"),
                          {{S("pPk"), pk}, {S("wL"), loja}});
    TLinhaImpostos l;
    if (r.isEmpty())
        return l;
    // Values are matched to names by position, so the select must list the columns in the order of
    // `cols`. A line not found returns an empty map before this point.
    for (int i = 0; i < cols.size(); ++i)
        l.insert(cols[i], ValorCelula(r, 0, i));
    return l;
}

// Writes every listed column, changed or not, so the map should be a complete one from
// LeImpostosLinha. The header's totals are not recomputed here.
void GravaImpostosLinha(db::Connection& c, int loja, qint64 pk, const TLinhaImpostos& l) {
    QStringList sets;
    db::Params p{{S("pPk"), pk}, {S("wL"), loja}};
    for (const QString& col : ColunasImpostos()) {
        // The "c_" prefix keeps the column parameters apart from the two that select the line.
        sets << db::identifier(col) + S(" = :c_") + col;
        p.append({S("c_") + col, l.value(col)});
    }
    c.exec(S("update nota2 set ") + sets.join(S(", ")) + S(" where pk = :pPk and loja = :wL"), p);
}

} // namespace nfe
