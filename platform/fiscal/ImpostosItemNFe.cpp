/*
 * Writes the tax elements of one NF-e item under its `det` node. EscreveImpostoItem walks the
 * taxes in layout order and calls one writer per tax, which picks the group element from the tax
 * code and fills it in. The small helpers at the top fix the number formats and the field runs
 * that several ICMS groups share. Amounts are copied from the item as they are, with no
 * calculation or cross-check. The order of the calls is the order of the elements in the XML,
 * which the schema enforces.
 */
#include "platform/fiscal/ImpostosItemNFe.h"

#include "platform/fiscal/Formato.h"

#include <initializer_list>

namespace tulvar::fiscal {

namespace {

QString N(int v) {
    return QString::number(v);
}
QString V2(const Decimal& d) {
    return DecimalFiscal(d, 2);
}
// A rate of the layout (TDec_0302a04): two to four decimals.
QString P(const Decimal& d) {
    return DecimalFiscalVariavel(d, 2, 4);
}

// Decides whether an optional run of fields is written at all. The run is dropped only when every
// value handed in is zero, so one nonzero value brings in the whole run, its zeros included.
bool AlgumNaoZero(std::initializer_list<Decimal> valores) {
    for (const Decimal& v : valores)
        if (!v.isZero())
            return true;
    return false;
}

// The layout's optional percentages are written only when they say something.
void PercentualOpcional(xmlNodePtr g, const char* nome, const Decimal& v) {
    if (!v.isZero())
        Filho(g, nome, P(v));
}

// With `comReducao` the reduction goes before the base and is written even when it is zero, unlike
// in ProprioOutros. CST 20 and 70 ask for it, 00 and 10 do not.
void Proprio(xmlNodePtr g, const IcmsItem& i, bool comReducao) {
    Filho(g, "modBC", N(i.modBC));
    if (comReducao)
        Filho(g, "pRedBC", P(i.pRedBC));
    Filho(g, "vBC", V2(i.vBC));
    Filho(g, "pICMS", P(i.pICMS));
    Filho(g, "vICMS", V2(i.vICMS));
}

// ICMS90 and ICMSSN900 take the reduction after the base, and only when there is one.
void ProprioOutros(xmlNodePtr g, const IcmsItem& i) {
    Filho(g, "modBC", N(i.modBC));
    Filho(g, "vBC", V2(i.vBC));
    PercentualOpcional(g, "pRedBC", i.pRedBC);
    Filho(g, "pICMS", P(i.pICMS));
    Filho(g, "vICMS", V2(i.vICMS));
}

// The margin and the reduction are left out when zero, but the mode, base, rate and amount are
// always written, as "0.00" if need be. Callers for which the whole run is optional test it with
// AlgumNaoZero first.
void Substituicao(xmlNodePtr g, const IcmsItem& i) {
    Filho(g, "modBCST", N(i.modBCST));
    PercentualOpcional(g, "pMVAST", i.pMVAST);
    PercentualOpcional(g, "pRedBCST", i.pRedBCST);
    Filho(g, "vBCST", V2(i.vBCST));
    Filho(g, "pICMSST", P(i.pICMSST));
    Filho(g, "vICMSST", V2(i.vICMSST));
}

// The three fields go together or not at all. `pST` is always written as "0.00", since its value
// comes from a default Decimal and not from the item.
void Retido(xmlNodePtr g, const IcmsItem& i) {
    if (!AlgumNaoZero({i.vBCSTRet, i.vICMSSTRet}))
        return;
    Filho(g, "vBCSTRet", V2(i.vBCSTRet));
    Filho(g, "pST", P(Decimal()));
    Filho(g, "vICMSSTRet", V2(i.vICMSSTRet));
}

void Credito(xmlNodePtr g, const IcmsItem& i) {
    Filho(g, "pCredSN", P(i.pCredSN));
    Filho(g, "vCredICMSSN", V2(i.vCredICMSSN));
}

void Icms(xmlNodePtr imposto, const IcmsItem& i) {
    // The group is looked up before the ICMS element is created, so an unknown code throws without
    // leaving an empty one behind. The `imposto` element already exists by then, so the caller
    // must discard the document.
    const QString nome = GrupoIcms(i);
    if (nome.isEmpty())
        throw Failure(QStringLiteral("A situação tributária do ICMS %1 não existe na NF-e.")
                          .arg(i.CSOSN.isEmpty() ? i.CST : i.CSOSN));
    xmlNodePtr g = Filho(Filho(imposto, "ICMS"), nome.toLatin1().constData());
    Filho(g, "orig", N(i.orig));
    // A filled CSOSN takes precedence over CST, as it does in GrupoIcms; the two must agree, or
    // the group name would not match its contents.
    if (!i.CSOSN.isEmpty()) {
        Filho(g, "CSOSN", i.CSOSN);
        switch (i.CSOSN.toInt()) {
        case 101:
            Credito(g, i);
            break;
        case 201:
            Substituicao(g, i);
            Credito(g, i);
            break;
        case 202:
        case 203:
            Substituicao(g, i);
            break;
        case 500:
            Retido(g, i);
            break;
        // The three runs are tested independently, so an item may carry only the credit, for
        // example. With all values zero the group holds just `orig` and the code.
        case 900:
            if (AlgumNaoZero({i.vBC, i.pICMS, i.vICMS, i.pRedBC}))
                ProprioOutros(g, i);
            if (AlgumNaoZero({i.vBCST, i.pICMSST, i.vICMSST, i.pMVAST, i.pRedBCST}))
                Substituicao(g, i);
            if (AlgumNaoZero({i.pCredSN, i.vCredICMSSN}))
                Credito(g, i);
            break;
        // Codes 102, 103, 300 and 400 end up here and need nothing beyond the code.
        default:
            break;
        }
        return;
    }
    Filho(g, "CST", i.CST);
    switch (i.CST.toInt()) {
    case 0:
        Proprio(g, i, false);
        break;
    case 10:
        Proprio(g, i, false);
        Substituicao(g, i);
        break;
    case 20:
        Proprio(g, i, true);
        break;
    case 30:
        Substituicao(g, i);
        break;
    case 51:
        // The deferral fields are all or nothing. The reduction sits between the mode and the base
        // here, whereas ProprioOutros puts it after the base, so the two runs cannot be merged.
        if (AlgumNaoZero({i.vBC, i.pICMS, i.vICMS, i.vICMSOp, i.pDif, i.vICMSDif, i.pRedBC})) {
            Filho(g, "modBC", N(i.modBC));
            PercentualOpcional(g, "pRedBC", i.pRedBC);
            Filho(g, "vBC", V2(i.vBC));
            Filho(g, "pICMS", P(i.pICMS));
            Filho(g, "vICMSOp", V2(i.vICMSOp));
            Filho(g, "pDif", P(i.pDif));
            Filho(g, "vICMSDif", V2(i.vICMSDif));
            Filho(g, "vICMS", V2(i.vICMS));
        }
        break;
    case 60:
        Retido(g, i);
        break;
    case 70:
        Proprio(g, i, true);
        Substituicao(g, i);
        break;
    case 90:
        if (AlgumNaoZero({i.vBC, i.pICMS, i.vICMS, i.pRedBC}))
            ProprioOutros(g, i);
        if (AlgumNaoZero({i.vBCST, i.pICMSST, i.vICMSST, i.pMVAST, i.pRedBCST}))
            Substituicao(g, i);
        break;
    default: // 40, 41, 50: the code alone
        break;
    }
}

void Ipi(xmlNodePtr imposto, const IpiItem& p) {
    xmlNodePtr e = Filho(imposto, "IPI");
    // A blank framing code falls back to "999", because the element is written for every IPI.
    Filho(e, "cEnq", p.cEnq.trimmed().isEmpty() ? QStringLiteral("999") : p.cEnq.trimmed());
    const int c = p.CST.toInt();
    // These codes take the group with values; the others get `IPINT` with the code alone.
    if (c == 0 || c == 49 || c == 50 || c == 99) {
        xmlNodePtr g = Filho(e, "IPITrib");
        Filho(g, "CST", p.CST);
        // The tax is stated either by quantity and amount per unit or by base and rate, never
        // both. A quantity of 10 is written "10" and an amount of 0.5 per unit "0.5000".
        if (p.porQuantidade) {
            Filho(g, "qUnid", DecimalFiscalVariavel(p.qUnid, 0, 4));
            Filho(g, "vUnid", DecimalFiscal(p.vUnid, 4));
        } else {
            Filho(g, "vBC", V2(p.vBC));
            Filho(g, "pIPI", P(p.pIPI));
        }
        Filho(g, "vIPI", V2(p.vIPI));
    } else {
        Filho(Filho(e, "IPINT"), "CST", p.CST);
    }
}

void Issqn(xmlNodePtr imposto, const IssqnItem& s) {
    xmlNodePtr g = Filho(imposto, "ISSQN");
    Filho(g, "vBC", V2(s.vBC));
    Filho(g, "vAliq", P(s.vAliq));
    Filho(g, "vISSQN", V2(s.vISSQN));
    Filho(g, "cMunFG", SoDigitos(s.cMunFG));
    Filho(g, "cListServ", s.cListServ.trimmed());
    // Withheld by the buyer: the whole tax is the withheld amount.
    if (s.cSitTrib == u'R')
        Filho(g, "vISSRet", V2(s.vISSQN));
    // An exempt service is the layout's exemption; normal, withheld and substitute are all due.
    Filho(g, "indISS", s.cSitTrib == u'I' ? QStringLiteral("3") : QStringLiteral("1"));
    // A constant: nothing in the item changes it.
    Filho(g, "indIncentivo", QStringLiteral("2"));
}

void PisCofins(xmlNodePtr imposto, const char* nome, const PisCofinsItem& p) {
    const QByteArray n(nome);
    xmlNodePtr raiz = Filho(imposto, nome);
    const int c = p.CST.toInt();
    // Element names are built from `nome`, so "PIS" gives `PISAliq`, `pPIS` and `vPIS`, and
    // "COFINS" the matching set. The group always starts with its code.
    auto grupo = [&](const char* sufixo) {
        xmlNodePtr g = Filho(raiz, QByteArray(n + sufixo).constData());
        Filho(g, "CST", p.CST);
        return g;
    };
    if (c == 1 || c == 2) {
        xmlNodePtr g = grupo("Aliq");
        Filho(g, "vBC", V2(p.vBC));
        Filho(g, QByteArray("p" + n).constData(), P(p.aliquota));
        Filho(g, QByteArray("v" + n).constData(), V2(p.valor));
    } else if (c == 3) {
        // Taxed by quantity: the quantity base and the amount per unit stand in for the rate.
        xmlNodePtr g = grupo("Qtde");
        // `vBC` and `aliquota` change meaning for this code: they hold the quantity and the amount
        // per unit. Equal limits force four decimals, so 10 becomes "10.0000".
        Filho(g, "qBCProd", DecimalFiscalVariavel(p.vBC, 4, 4));
        Filho(g, "vAliqProd", DecimalFiscalVariavel(p.aliquota, 4, 4));
        Filho(g, QByteArray("v" + n).constData(), V2(p.valor));
    } else if (c >= 4 && c <= 9) {
        grupo("NT");
    } else {
        // Takes every code outside 1 to 9, such as 49 or 99, with base, rate and amount.
        xmlNodePtr g = grupo("Outr");
        Filho(g, "vBC", V2(p.vBC));
        Filho(g, QByteArray("p" + n).constData(), P(p.aliquota));
        Filho(g, QByteArray("v" + n).constData(), V2(p.valor));
    }
}

void UFDestino(xmlNodePtr imposto, const IcmsUFDestItem& u) {
    xmlNodePtr g = Filho(imposto, "ICMSUFDest");
    Filho(g, "vBCUFDest", V2(u.vBCUFDest));
    Filho(g, "pFCPUFDest", P(u.pFCPUFDest));
    Filho(g, "pICMSUFDest", P(u.pICMSUFDest));
    // The interstate rate has exactly two decimals, 12 as "12.00", while the other percentages
    // here may run to four.
    Filho(g, "pICMSInter", V2(u.pICMSInter));
    Filho(g, "pICMSInterPart", P(u.pICMSInterPart));
    Filho(g, "vFCPUFDest", V2(u.vFCPUFDest));
    Filho(g, "vICMSUFDest", V2(u.vICMSUFDest));
    Filho(g, "vICMSUFRemet", V2(u.vICMSUFRemet));
}

} // namespace

// Maps a tax code to the element that holds it, and returns an empty string for a code with no
// group, which Icms turns into an exception. Several codes share one element: 103, 300 and 400 use
// that of 102, 203 that of 202, and 41 and 50 that of 40. The actual code is still written inside.
QString GrupoIcms(const IcmsItem& i) {
    if (!i.CSOSN.isEmpty()) {
        switch (i.CSOSN.toInt()) {
        case 101:
            return QStringLiteral("ICMSSN101");
        case 102:
        case 103:
        case 300:
        case 400:
            return QStringLiteral("ICMSSN102");
        case 201:
            return QStringLiteral("ICMSSN201");
        case 202:
        case 203:
            return QStringLiteral("ICMSSN202");
        case 500:
            return QStringLiteral("ICMSSN500");
        case 900:
            return QStringLiteral("ICMSSN900");
        default:
            return {};
        }
    }
    bool ok = false;
    const int c = i.CST.toInt(&ok);
    // CST must be two characters long, so "00" gives `ICMS00` but "0" is refused.
    if (!ok || i.CST.size() != 2)
        return {};
    switch (c) {
    case 0:
    case 10:
    case 20:
    case 30:
    case 51:
    case 60:
    case 70:
    case 90:
        return QStringLiteral("ICMS%1").arg(i.CST);
    case 40:
    case 41:
    case 50:
        return QStringLiteral("ICMS40");
    default:
        return {};
    }
}

void EscreveImpostoItem(xmlNodePtr det, const ItemNFe& it) {
    xmlNodePtr imp = Filho(det, "imposto");
    if (it.vTotTrib)
        Filho(imp, "vTotTrib", V2(*it.vTotTrib));
    // A service item gets ISSQN and its `icms` data is ignored. IPI comes before ISSQN but after
    // ICMS, hence the two separate calls.
    if (it.issqn) {
        if (it.ipi)
            Ipi(imp, *it.ipi);
        Issqn(imp, *it.issqn);
    } else {
        Icms(imp, it.icms);
        if (it.ipi)
            Ipi(imp, *it.ipi);
    }
    if (it.pis)
        PisCofins(imp, "PIS", *it.pis);
    if (it.cofins)
        PisCofins(imp, "COFINS", *it.cofins);
    if (it.icmsUFDest)
        UFDestino(imp, *it.icmsUFDest);
}

} // namespace tulvar::fiscal
