/*
 * Turns one stored line into the tax groups of its NF-e item and adds what the item reports to the
 * document's sums. A service line gets ISSQN alone; a product line goes through the line rule,
 * then the ICMS builder of the regime, the interstate group when it applies, PIS, COFINS and IPI.
 * Bases and amounts of substitution and IPI come from the rule's result, while codes and rates
 * come from the line. The sums are added to and not cleared here, so each document needs its own.
 * A code that cannot be read throws with the item's number and product.
 */
#include "nfe/ImpostosItemDocumentoNFe.h"

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const Decimal kCem(100, 0);

// The two-text arg fills %2 and %3 in one pass, so a percent sign followed by a digit in a product
// name is not taken for a place to fill.
[[noreturn]] void Recusa(const TItemEmConstrucao& it, const QString& motivo) {
    throw Failure(S("Item %1 (%2): %3").arg(it.numero).arg(it.linha.nome_produto.trimmed(), motivo));
}

// A code kept as text that must read as a whole number.
int Numero(const TItemEmConstrucao& it, const char* campo, const QString& texto) {
    bool ok = false;
    // Blanks around the code and leading zeros are accepted, so " 060 " reads as 60; an empty text
    // does not convert and is refused.
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        Recusa(it, S("o campo %1 deve ser um número e contém \"%2\"").arg(S(campo), texto.trimmed()));
    return n;
}
// The first character of a text, which must be a digit.
int PrimeiroDigito(const TItemEmConstrucao& it, const char* campo, const QString& texto) {
    const QString t = texto.trimmed();
    // isDigit also accepts digits of other scripts, whose distance from '0' is not 0 to 9; the
    // ASCII limit keeps the result in that range.
    if (t.isEmpty() || !t.at(0).isDigit() || t.at(0).unicode() > 0x7f)
        Recusa(it, S("o campo %1 deve começar por um número e contém \"%2\"").arg(S(campo), t));
    return t.at(0).unicode() - u'0';
}

QString Dois(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// What the line rule gives the line: its ICMS, substitution and IPI amounts in cents, the same
// the header adds.
TImpostosLinhaNFe ValoresDaRegra(const TLinhaItemNFe& l, const TContextoItensNFe& ctx) {
    return RegraLinhaNFe(l.regra, TRegimeNFe(ctx.regime), ctx.complementar ? 1 : 0);
}

// The item's origin from the product's classification: 0 national, 1 direct import, any other
// foreign origin 2.
int Origem(const TItemEmConstrucao& it) {
    const int d = PrimeiroDigito(it, "classifica_origem", it.linha.classifica_origem);
    return d == 0 ? 0 : (d == 1 ? 1 : 2);
}

// B: the line's value reduced by its ICMS reduction.
Decimal BaseReduzida(const TLinhaItemNFe& l) {
    // With a total of 200.00 and a reduction of 10, 20.0000 comes off and 180.00 is left.
    return CentavosNFe(l.regra.valor_total - PercentualDe(l.regra.reducao, l.regra.valor_total));
}

// Fills the ICMS group from the CSOSN. A number outside the list becomes 101, which is why 101
// itself is not listed; a text that is no number is refused instead.
fiscal::IcmsItem IcmsSimples(const TItemEmConstrucao& it, const TImpostosLinhaNFe& v) {
    const TLinhaItemNFe& l = it.linha;
    static const QList<int> mesmos = {102, 103, 201, 202, 203, 300, 400, 500, 900};
    const int lido = Numero(it, "cst_icms", l.regra.cst_icms);
    const int csosn = mesmos.contains(lido) ? lido : 101;
    fiscal::IcmsItem i;
    i.orig = Origem(it);
    i.CSOSN = QString::number(csosn);
    switch (csosn) {
    case 101:
        i.pCredSN = l.p_credsn;
        // The credit is taken on the reduced line value, not on the rule's base: icms 2, reduction
        // 10 and total 200.00 give 2% of 180.00, or 3.60.
        i.vCredICMSSN = CentavosNFe(PercentualDe(l.regra.icms, BaseReduzida(l)));
        break;
    // The columns change roles with the code: here icms_subst is the margin and porc_subst the
    // rate, while 202, 203 and 900 take the margin from mva_ajustado and the rate from icms_subst.
    case 201:
        i.modBCST = 5;
        i.pMVAST = l.regra.icms_subst;
        i.vBCST = v.base_subs;
        i.pICMSST = l.regra.porc_subst;
        i.vICMSST = v.valor_subs;
        i.pCredSN = l.p_credsn;
        i.vCredICMSSN = CentavosNFe(PercentualDe(l.regra.icms, BaseReduzida(l)));
        break;
    case 202:
    case 203:
        i.modBCST = 4;
        i.pMVAST = l.mva_ajustado;
        i.vBCST = v.base_subs;
        i.pICMSST = l.regra.icms_subst;
        i.vICMSST = v.valor_subs;
        break;
    case 900:
        i.modBC = 3;
        i.vBC = v.base_icms;
        i.pRedBC = l.regra.reducao;
        i.pICMS = l.regra.icms;
        i.vICMS = v.valor_icms;
        i.modBCST = 4;
        i.pMVAST = l.mva_ajustado;
        i.vBCST = v.base_subs;
        i.pICMSST = l.regra.icms_subst;
        i.vICMSST = v.valor_subs;
        i.pCredSN = l.p_credsn;
        break;
    default: // 102, 103, 300, 400, 500: the code and the origin
        break;
    }
    return i;
}

fiscal::IcmsItem IcmsNormal(const TItemEmConstrucao& it, const TImpostosLinhaNFe& v) {
    const TLinhaItemNFe& l = it.linha;
    static const QList<int> mesmos = {10, 20, 30, 40, 41, 45, 50, 51, 60, 70, 80, 90};
    const int lido = Numero(it, "cst_icms", l.regra.cst_icms);
    // 20 stays 20, 91 becomes 81 and an unlisted 15 becomes 0. The number read is kept, because
    // case 0 must tell a real 00 from this fallback.
    const int cst = mesmos.contains(lido) ? lido : (lido == 91 ? 81 : 0);
    fiscal::IcmsItem i;
    i.orig = Origem(it);
    i.CST = Dois(cst);
    // Tested before any amount is filled, since being in the list above does not by itself mean
    // that the layout has a group for the code.
    if (fiscal::GrupoIcms(i).isEmpty())
        Recusa(it, S("a situação tributária do ICMS %1 não existe na NF-e").arg(i.CST));
    // The reduction is not set here because not every code with its own ICMS reports one; 20, 51,
    // 70 and 90 add it after this call.
    auto proprio = [&] {
        i.modBC = 3;
        i.vBC = v.base_icms;
        i.pICMS = l.regra.icms;
        i.vICMS = v.valor_icms;
    };
    // Margin and rate are parameters because their columns differ by code: 10 and 30 pass no
    // margin and porc_subst, 70 passes icms_subst and porc_subst, 90 passes mva_ajustado and
    // icms_subst.
    auto substituicao = [&](int modalidade, const Decimal& margem, const Decimal& taxa) {
        i.modBCST = modalidade;
        i.pMVAST = margem;
        i.vBCST = v.base_subs;
        i.pICMSST = taxa;
        i.vICMSST = v.valor_subs;
    };
    switch (cst) {
    case 0:
        if (lido == 0) {
            proprio();
        } else {
            // A code outside the list is reported as 00 with its values at zero.
            i.modBC = 0;
        }
        break;
    case 10:
        proprio();
        substituicao(4, Decimal(), l.regra.porc_subst);
        break;
    case 20:
        proprio();
        i.pRedBC = l.regra.reducao;
        break;
    case 30:
        substituicao(4, Decimal(), l.regra.porc_subst);
        break;
    case 51:
        proprio();
        i.pRedBC = l.regra.reducao;
        i.vICMSOp = v.valor_icms;
        i.pDif = l.pdif;
        i.vICMSDif = l.vdif;
        // The deferred sale with no tax of its own still reports a value.
        if (i.vICMS.isZero())
            i.vICMS = Decimal(1, 3);
        break;
    case 70:
        proprio();
        i.pRedBC = l.regra.reducao;
        substituicao(5, l.regra.icms_subst, l.regra.porc_subst);
        break;
    case 90:
        proprio();
        i.pRedBC = l.regra.reducao;
        substituicao(4, l.mva_ajustado, l.regra.icms_subst);
        break;
    default: // 40, 41, 50, 60: the code and the origin
        break;
    }
    return i;
}

// Above the sub-limit every product is reported as ICMS already paid by substitution.
fiscal::IcmsItem IcmsExcesso() {
    fiscal::IcmsItem i;
    i.orig = 0;
    i.CST = S("60");
    return i;
}

// The group, not the code, decides what is summed. Some groups are in both lists and feed both
// pairs of totals; one in neither list adds nothing.
void SomaIcms(const fiscal::IcmsItem& i, TSomasItensNFe& s) {
    const QString g = fiscal::GrupoIcms(i);
    static const QStringList proprio = {S("ICMS00"), S("ICMS10"), S("ICMS20"),   S("ICMS51"),
                                        S("ICMS70"), S("ICMS90"), S("ICMSSN900")};
    static const QStringList st = {S("ICMS10"),    S("ICMS30"),    S("ICMS70"),   S("ICMS90"),
                                   S("ICMSSN201"), S("ICMSSN202"), S("ICMSSN900")};
    if (proprio.contains(g)) {
        s.vBC += i.vBC;
        // Rounding to cents drops the 0.001 that a CST 51 item may carry, so such an item adds
        // 0.00 to the total.
        s.vICMS += CentavosNFe(i.vICMS);
    }
    if (st.contains(g)) {
        s.vBCST += i.vBCST;
        s.vICMSST += i.vICMSST;
    }
}

// Serves PIS and COFINS alike. Codes 01 and 02 carry values, on the full line value: a rate of
// 1.65 on 200.00 gives 3.30. A code outside the list is reported as 99.
fiscal::PisCofinsItem PisCofins(const QString& codigo, const Decimal& taxa, const Decimal& total) {
    static const QStringList mesmos = {S("01"), S("02"), S("03"), S("04"), S("06"), S("07"), S("08")};
    const QString c = codigo.trimmed().toUpper();
    fiscal::PisCofinsItem p;
    p.CST = mesmos.contains(c) ? c : S("99");
    if (c == u"01" || c == u"02") {
        p.vBC = total;
        p.aliquota = taxa;
        p.valor = CentavosNFe(PercentualDe(taxa, total));
    }
    // 04 to 09 and every other code: the layout's zero values.
    return p;
}

fiscal::IpiItem Ipi(const TLinhaItemNFe& l, const TImpostosLinhaNFe& v) {
    static const QStringList mesmos = {S("00"), S("01"), S("02"), S("03"), S("04"), S("05"), S("49"),
                                       S("50"), S("51"), S("52"), S("53"), S("54"), S("55"), S("99")};
    const QString c = l.regra.cst_ipi.trimmed().toUpper();
    fiscal::IpiItem p;
    // The fallback 00 is one of the four codes below that carry values, so a line with an unlisted
    // code still reports its IPI.
    p.CST = mesmos.contains(c) ? c : S("00");
    p.cEnq = l.cenq_ipi.trimmed().isEmpty() ? S("999") : l.cenq_ipi.trimmed();
    if (p.CST == u"00" || p.CST == u"49" || p.CST == u"50" || p.CST == u"99") {
        // Any type other than exactly "P", an empty one included, is reported by quantity and
        // value per unit.
        if (l.regra.ipi_tipo_calculo == u"P") {
            p.vBC = v.base_ipi;
            p.pIPI = l.regra.ipi;
        } else {
            p.porQuantidade = true;
            p.qUnid = l.regra.ipi_qtd_un_padrao;
            p.vUnid = l.regra.ipi_valor_un;
        }
        p.vIPI = v.valor_ipi;
    }
    return p;
}

fiscal::IssqnItem Issqn(const TItemEmConstrucao& it, const TContextoItensNFe& ctx) {
    const TLinhaItemNFe& l = it.linha;
    fiscal::IssqnItem s;
    const int d = PrimeiroDigito(it, "cst_issqn", l.cst_issqn);
    // The first digit picks the letter: 0 gives N, 1 gives R, 2 gives S and 3 to 9 give I.
    s.cSitTrib = d == 0 ? u'N' : (d == 1 ? u'R' : (d == 2 ? u'S' : u'I'));
    s.vBC = l.regra.valor_total;
    s.vAliq = l.issqn;
    s.vISSQN = CentavosNFe(PercentualDe(l.issqn, l.regra.valor_total));
    s.cMunFG = ctx.municipio_destinatario;
    s.cListServ = l.codigo_servico;
    return s;
}

// All five conditions must hold, and 1 July 2016 itself is included. The states are trimmed first,
// so padding alone does not make them differ.
bool InterestadualConsumidor(const TContextoItensNFe& ctx) {
    return ctx.emissao >= QDate(2016, 7, 1) && ctx.uf_destinatario.trimmed() != ctx.emitente_uf.trimmed() &&
           ctx.idDest == 2 && ctx.indFinal == 1 && ctx.indIEDest == 9;
}

} // namespace

Decimal CentavosNFe(const Decimal& v) {
    // Rounding twice is not the same as rounding once: 1.005004 becomes 1.0050 and then 1.00,
    // where a single step would give 1.01.
    return v.rounded(4, Rounding::HalfEven).rounded(2, Rounding::HalfEven);
}

Decimal PercentualDe(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(kCem, 4, Rounding::HalfEven);
}

void ImpostosItemNFe(const TItemEmConstrucao& it, const TContextoItensNFe& ctx, fiscal::ItemNFe& d,
                     TSomasItensNFe& s) {
    const TLinhaItemNFe& l = it.linha;
    if (l.regra.p_s == u"S") {
        d.issqn = Issqn(it, ctx);
        s.vISSQN += d.issqn->vISSQN;
        return;
    }
    // Computed before the regime is chosen because the IPI group below needs it in every regime.
    const TImpostosLinhaNFe v = ValoresDaRegra(l, ctx);
    if (ctx.regime == 0)
        d.icms = IcmsSimples(it, v);
    else if (ctx.regime == 1)
        d.icms = IcmsExcesso();
    else
        d.icms = IcmsNormal(it, v);
    // The refusals for unreadable codes happen while the ICMS or ISSQN group is built, so a
    // refused item has added nothing to the sums.
    SomaIcms(d.icms, s);
    if (InterestadualConsumidor(ctx)) {
        fiscal::IcmsUFDestItem u;
        u.vBCUFDest = l.valor_base_uf_dest;
        u.pFCPUFDest = l.perc_fundo_pobreza;
        u.pICMSUFDest = l.perc_aliq_int_uf_dest;
        u.pICMSInter = l.perc_aliq_uf_envolvidas;
        u.pICMSInterPart = l.perc_partilha_uf_dest;
        u.vFCPUFDest = l.valor_fundo_pobreza;
        u.vICMSUFDest = l.total_icms_recolhido_dest;
        u.vICMSUFRemet = l.valor_partilha_uf_remetente;
        s.vFCPUFDest += u.vFCPUFDest;
        s.vICMSUFDest += u.vICMSUFDest;
        s.vICMSUFRemet += u.vICMSUFRemet;
        d.icmsUFDest = u;
    }
    d.pis = PisCofins(l.cst_pis, l.pis, l.regra.valor_total);
    d.cofins = PisCofins(l.cst_cofins, l.cofins, l.regra.valor_total);
    s.vPIS += d.pis->valor;
    s.vCOFINS += d.cofins->valor;
    d.ipi = Ipi(l, v);
    if (!d.ipi->vIPI.isZero())
        s.vIPI += d.ipi->vIPI;
}

} // namespace nfe
