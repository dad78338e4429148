/*
 * Turns a filled NFe value into the XML tree of an electronic invoice, one helper for each group
 * of the layout. EscreveNFe settles the access key first, then calls the helpers in turn, and each
 * appends its nodes under infNFe. The layout is an ordered sequence, so the order of the calls,
 * and of the lines inside a helper, is the order of the elements and can't be changed freely.
 * EscreveNfeProc serialises that tree and a separately built protocol, and joins the two. The
 * helpers keep no state between calls; they share only the tree they are handed.
 */
#include "platform/fiscal/NFe.h"

#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/ImpostosItemNFe.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QRegularExpression>

#include <algorithm>

namespace tulvar::fiscal {

namespace {

QString N(qint64 v) {
    return QString::number(v);
}
QString V2(const Decimal& d) {
    return DecimalFiscal(d, 2);
}
QString T(const QString& s) {
    return TextoFiscal(s);
}

void Texto(xmlNodePtr pai, const char* nome, const QString& valor) {
    Filho(pai, nome, T(valor));
}
void TextoOpcional(xmlNodePtr pai, const char* nome, const QString& valor) {
    FilhoOpcional(pai, nome, T(valor));
}
// For amounts the layout treats as optional: a zero leaves the element out. Where a zero has to
// appear, as in ICMSTot, the callers use Filho with V2 instead.
void ValorNaoZero(xmlNodePtr pai, const char* nome, const Decimal& v) {
    if (!v.isZero())
        Filho(pai, nome, V2(v));
}

// Exactly one of the two elements is written, and the CNPJ wins when both are filled. A caller
// without a CNPJ must therefore supply the CPF.
void Documento(xmlNodePtr pai, const QString& cnpj, const QString& cpf) {
    if (!cnpj.isEmpty())
        Filho(pai, "CNPJ", SoDigitos(cnpj));
    else
        Filho(pai, "CPF", SoDigitos(cpf));
}

// Writes the address fields straight into the node it is given. Emit and Dest pass a new child
// element, while Entrega passes its own group, where the address fields sit beside the document
// and name.
void Endereco(xmlNodePtr e, const EnderecoNFe& a, bool cepObrigatorio) {
    Texto(e, "xLgr", a.xLgr);
    Texto(e, "nro", a.nro);
    TextoOpcional(e, "xCpl", a.xCpl);
    Texto(e, "xBairro", a.xBairro);
    Filho(e, "cMun", a.cMun);
    Texto(e, "xMun", a.xMun);
    Filho(e, "UF", a.UF.trimmed().toUpper());
    // Leading zeros lost in a numeric store are put back: "1310100" becomes "01310100". With
    // cepObrigatorio the element is written even for an empty CEP, which the padding turns into
    // "00000000".
    if (cepObrigatorio || !a.CEP.isEmpty())
        Filho(e, "CEP", SoDigitos(a.CEP).rightJustified(8, u'0'));
    FilhoOpcional(e, "cPais", a.cPais);
    TextoOpcional(e, "xPais", a.xPais);
    FilhoOpcional(e, "fone", SoDigitos(a.fone));
}

// Takes the key as well as the fields because the check digit exists only there.
void Ide(xmlNodePtr infNFe, const IdeNFe& i, const QString& chave) {
    xmlNodePtr e = Filho(infNFe, "ide");
    Filho(e, "cUF", N(i.cUF));
    Filho(e, "cNF", i.cNF);
    Texto(e, "natOp", i.natOp);
    Filho(e, "mod", N(i.mod));
    Filho(e, "serie", N(i.serie));
    Filho(e, "nNF", N(i.nNF));
    Filho(e, "dhEmi", DataHoraFiscal(i.dhEmi));
    if (i.dhSaiEnt.isValid())
        Filho(e, "dhSaiEnt", DataHoraFiscal(i.dhSaiEnt));
    Filho(e, "tpNF", N(i.tpNF));
    Filho(e, "idDest", N(i.idDest));
    Filho(e, "cMunFG", i.cMunFG);
    Filho(e, "tpImp", N(i.tpImp));
    Filho(e, "tpEmis", N(i.tpEmis));
    // The last of the key's digits. Taking it from the same string that forms the Id keeps the two
    // in agreement, also for a document that arrived with its own key.
    Filho(e, "cDV", chave.right(1));
    Filho(e, "tpAmb", N(i.tpAmb));
    Filho(e, "finNFe", N(i.finNFe));
    Filho(e, "indFinal", N(i.indFinal));
    Filho(e, "indPres", N(i.indPres));
    Filho(e, "procEmi", N(i.procEmi));
    Texto(e, "verProc", i.verProc);
    // The contingency date decides for both elements: a justification in xJust without a valid
    // dhCont is not written.
    if (i.dhCont.isValid()) {
        Filho(e, "dhCont", DataHoraFiscal(i.dhCont));
        Texto(e, "xJust", i.xJust);
    }
    for (const ReferenciaNFe& r : i.NFref) {
        xmlNodePtr ref = Filho(e, "NFref");
        // A reference takes one form only. A filled key ends the turn here, so any coupon fields
        // beside it are ignored.
        if (!r.refNFe.trimmed().isEmpty()) {
            Filho(ref, "refNFe", SoDigitos(r.refNFe));
            continue;
        }
        xmlNodePtr ecf = Filho(ref, "refECF");
        Filho(ecf, "mod", r.modECF);
        // The width is a minimum, filled with zeros on the left: printer 7 gives "007" and, below,
        // coupon 42 gives "000042". A longer number is not cut.
        Filho(ecf, "nECF", QStringLiteral("%1").arg(r.nECF, 3, 10, QLatin1Char('0')));
        Filho(ecf, "nCOO", QStringLiteral("%1").arg(r.nCOO, 6, 10, QLatin1Char('0')));
    }
}

void Emit(xmlNodePtr infNFe, const EmitenteNFe& m) {
    xmlNodePtr e = Filho(infNFe, "emit");
    Documento(e, m.CNPJ, m.CPF);
    Texto(e, "xNome", m.xNome);
    TextoOpcional(e, "xFant", m.xFant);
    Endereco(Filho(e, "enderEmit"), m.enderEmit, true);
    // A registration with digits loses its punctuation, while one without any, such as "isento",
    // is kept as a word in capitals: "ISENTO".
    Filho(e, "IE", SoDigitos(m.IE).isEmpty() ? m.IE.trimmed().toUpper() : SoDigitos(m.IE));
    FilhoOpcional(e, "IEST", SoDigitos(m.IEST));
    // The CNAE belongs to the municipal registration in the layout, so it is considered only when
    // IM is filled.
    if (!m.IM.trimmed().isEmpty()) {
        Texto(e, "IM", m.IM);
        FilhoOpcional(e, "CNAE", SoDigitos(m.CNAE));
    }
    Filho(e, "CRT", N(m.CRT));
}

void Dest(xmlNodePtr infNFe, const DestinatarioNFe& d) {
    xmlNodePtr e = Filho(infNFe, "dest");
    // Filho rather than an optional form, because a foreign recipient without a document still
    // needs the element, empty. An identifier filled in is enough to take this branch, even when
    // exterior is false.
    if (d.exterior || !d.idEstrangeiro.isEmpty())
        Filho(e, "idEstrangeiro", T(d.idEstrangeiro));
    else
        Documento(e, d.CNPJ, d.CPF);
    TextoOpcional(e, "xNome", d.xNome);
    if (d.enderDest)
        Endereco(Filho(e, "enderDest"), *d.enderDest, false);
    Filho(e, "indIEDest", N(d.indIEDest));
    FilhoOpcional(e, "IE", SoDigitos(d.IE));
    TextoOpcional(e, "IM", d.IM);
    TextoOpcional(e, "email", d.email);
}

void Entrega(xmlNodePtr infNFe, const LocalNFe& l) {
    xmlNodePtr e = Filho(infNFe, "entrega");
    Documento(e, l.CNPJ, l.CPF);
    TextoOpcional(e, "xNome", l.xNome);
    Endereco(e, l.endereco, false);
}

// Writes one item: the product group, then the taxes, then the free text. The number comes from
// the caller, which counts from 1 in list order.
void Det(xmlNodePtr infNFe, const ItemNFe& it, int numero) {
    xmlNodePtr det = Filho(infNFe, "det");
    Atributo(det, "nItem", N(numero));
    xmlNodePtr p = Filho(det, "prod");
    Texto(p, "cProd", it.cProd);
    Filho(p, "cEAN", it.cEAN.trimmed());
    Texto(p, "xProd", it.xProd);
    Filho(p, "NCM", SoDigitos(it.NCM));
    FilhoOpcional(p, "CEST", SoDigitos(it.CEST));
    FilhoOpcional(p, "EXTIPI", it.EXTIPI.trimmed());
    Filho(p, "CFOP", SoDigitos(it.CFOP));
    Texto(p, "uCom", it.uCom);
    Filho(p, "qCom", DecimalFiscalVariavel(it.qCom, 1, 4));
    Filho(p, "vUnCom", DecimalFiscalVariavel(it.vUnCom, 2, 10));
    Filho(p, "vProd", V2(it.vProd));
    Filho(p, "cEANTrib", it.cEANTrib.trimmed());
    // Only the unit falls back to the commercial one. qTrib and vUnTrib are written as filled, so
    // a builder that leaves uTrib empty must still set both.
    Texto(p, "uTrib", it.uTrib.isEmpty() ? it.uCom : it.uTrib);
    Filho(p, "qTrib", DecimalFiscalVariavel(it.qTrib, 1, 4));
    Filho(p, "vUnTrib", DecimalFiscalVariavel(it.vUnTrib, 2, 10));
    ValorNaoZero(p, "vFrete", it.vFrete);
    ValorNaoZero(p, "vSeg", it.vSeg);
    ValorNaoZero(p, "vDesc", it.vDesc);
    ValorNaoZero(p, "vOutro", it.vOutro);
    Filho(p, "indTot", N(it.indTot));
    if (!it.xPed.trimmed().isEmpty()) {
        Texto(p, "xPed", it.xPed);
        FilhoOpcional(p, "nItemPed", SoDigitos(it.nItemPed));
    }
    if (it.comb) {
        xmlNodePtr c = Filho(p, "comb");
        Filho(c, "cProdANP", SoDigitos(it.comb->cProdANP));
        Texto(c, "descANP", it.comb->descANP);
        Filho(c, "UFCons", it.comb->UFCons.trimmed().toUpper());
    }
    // Receives det and not prod, since the tax group is a sibling of the product and has to come
    // before infAdProd.
    EscreveImpostoItem(det, it);
    TextoOpcional(det, "infAdProd", it.infAdProd);
}

void Total(xmlNodePtr infNFe, const TotaisNFe& t) {
    xmlNodePtr e = Filho(Filho(infNFe, "total"), "ICMSTot");
    // Pairs of tag and address in the layout's order, so the array order is the output order.
    // These totals are written even when zero.
    const std::pair<const char*, const Decimal*> campos[] = {
        {"vBC", &t.vBC},       {"vICMS", &t.vICMS},         {"vICMSDeson", &t.vICMSDeson},
        {"vFCP", &t.vFCP},     {"vBCST", &t.vBCST},         {"vST", &t.vST},
        {"vFCPST", &t.vFCPST}, {"vFCPSTRet", &t.vFCPSTRet}, {"vProd", &t.vProd},
        {"vFrete", &t.vFrete}, {"vSeg", &t.vSeg},           {"vDesc", &t.vDesc},
        {"vII", &t.vII},       {"vIPI", &t.vIPI},           {"vIPIDevol", &t.vIPIDevol},
        {"vPIS", &t.vPIS},     {"vCOFINS", &t.vCOFINS},     {"vOutro", &t.vOutro},
        {"vNF", &t.vNF}};
    for (const auto& [nome, valor] : campos) {
        Filho(e, nome, V2(*valor));
        // Compares addresses, not amounts: it is true once, at the vICMSDeson entry, even if
        // another total holds the same value. That is the place in the sequence where the
        // interstate totals belong.
        if (valor == &t.vICMSDeson) {
            const std::pair<const char*, const std::optional<Decimal>*> interestaduais[] = {
                {"vFCPUFDest", &t.vFCPUFDest},
                {"vICMSUFDest", &t.vICMSUFDest},
                {"vICMSUFRemet", &t.vICMSUFRemet}};
            // The first dereference reaches the optional and the second its amount. A total that
            // is present but zero is written; an absent one is skipped.
            for (const auto& [n, v] : interestaduais)
                if (*v)
                    Filho(e, n, V2(**v));
        }
    }
    if (t.vTotTrib)
        Filho(e, "vTotTrib", V2(*t.vTotTrib));
}

void IssqnTot(xmlNodePtr total, const IssqnTotNFe& s) {
    xmlNodePtr e = Filho(total, "ISSQNtot");
    ValorNaoZero(e, "vServ", s.vServ);
    ValorNaoZero(e, "vBC", s.vBC);
    ValorNaoZero(e, "vISS", s.vISS);
    ValorNaoZero(e, "vPIS", s.vPIS);
    ValorNaoZero(e, "vCOFINS", s.vCOFINS);
    Filho(e, "dCompet", DataFiscal(s.dCompet));
}

void RetTrib(xmlNodePtr total, const RetTribNFe& r) {
    const std::pair<const char*, const Decimal*> campos[] = {
        {"vRetPIS", &r.vRetPIS},  {"vRetCOFINS", &r.vRetCOFINS}, {"vRetCSLL", &r.vRetCSLL},
        {"vBCIRRF", &r.vBCIRRF},  {"vIRRF", &r.vIRRF},           {"vBCRetPrev", &r.vBCRetPrev},
        {"vRetPrev", &r.vRetPrev}};
    // Tested before the group is created, because otherwise a note with nothing withheld would
    // carry an empty retTrib.
    if (std::all_of(std::begin(campos), std::end(campos), [](const auto& c) { return c.second->isZero(); }))
        return;
    xmlNodePtr e = Filho(total, "retTrib");
    for (const auto& [nome, valor] : campos)
        ValorNaoZero(e, nome, *valor);
}

void Transp(xmlNodePtr infNFe, const NFe& n) {
    xmlNodePtr e = Filho(infNFe, "transp");
    Filho(e, "modFrete", N(n.modFrete));
    if (n.transporta) {
        const TransportadorNFe& t = *n.transporta;
        xmlNodePtr g = Filho(e, "transporta");
        // Unlike Documento, this may write neither element: a carrier can be given by name alone.
        if (!SoDigitos(t.CNPJ).isEmpty())
            Filho(g, "CNPJ", SoDigitos(t.CNPJ));
        else if (!SoDigitos(t.CPF).isEmpty())
            Filho(g, "CPF", SoDigitos(t.CPF));
        TextoOpcional(g, "xNome", t.xNome);
        const QString ie = SoDigitos(t.IE).isEmpty() ? T(t.IE).toUpper() : SoDigitos(t.IE);
        FilhoOpcional(g, "IE", ie);
        TextoOpcional(g, "xEnder", t.xEnder);
        TextoOpcional(g, "xMun", t.xMun);
        FilhoOpcional(g, "UF", t.UF.trimmed().toUpper());
    }
    if (n.veicTransp) {
        xmlNodePtr v = Filho(e, "veicTransp");
        // Capitals come first because the pattern keeps only A-Z and 0-9 and would drop small
        // letters. "abc-1d23" becomes "ABC1D23".
        QString placa = n.veicTransp->placa.toUpper();
        placa.remove(QRegularExpression(QStringLiteral("[^A-Z0-9]")));
        Filho(v, "placa", placa);
        FilhoOpcional(v, "UF", n.veicTransp->UF.trimmed().toUpper());
        TextoOpcional(v, "RNTC", n.veicTransp->RNTC);
    }
    for (const VolumeNFe& vol : n.vol) {
        xmlNodePtr v = Filho(e, "vol");
        // Tests presence, not value, so a quantity of zero that was filled in is written. The
        // weights below follow the same rule.
        if (vol.qVol)
            Filho(v, "qVol", N(*vol.qVol));
        TextoOpcional(v, "esp", vol.esp);
        TextoOpcional(v, "marca", vol.marca);
        TextoOpcional(v, "nVol", vol.nVol);
        if (vol.pesoL)
            Filho(v, "pesoL", DecimalFiscal(*vol.pesoL, 3));
        if (vol.pesoB)
            Filho(v, "pesoB", DecimalFiscal(*vol.pesoB, 3));
    }
}

void Cobr(xmlNodePtr infNFe, const CobrancaNFe& c) {
    xmlNodePtr e = Filho(infNFe, "cobr");
    if (c.fat) {
        xmlNodePtr f = Filho(e, "fat");
        TextoOpcional(f, "nFat", c.fat->nFat);
        Filho(f, "vOrig", V2(c.fat->vOrig));
        Filho(f, "vDesc", V2(c.fat->vDesc));
        Filho(f, "vLiq", V2(c.fat->vLiq));
    }
    for (const DuplicataNFe& d : c.dup) {
        xmlNodePtr g = Filho(e, "dup");
        TextoOpcional(g, "nDup", d.nDup);
        if (d.dVenc.isValid())
            Filho(g, "dVenc", DataFiscal(d.dVenc));
        Filho(g, "vDup", V2(d.vDup));
    }
}

// The complementary text line by line: a line feed becomes ";", control characters go, the
// blanks inside a line stay and only the ends are trimmed.
QString TextoPorLinhas(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A carriage return and the line feed after it count as one break: "a\r\nb" gives "a;b",
        // while "a\n\nb" gives "a;;b". Both characters are also spaces to Qt, so these branches
        // must stay ahead of the isSpace one.
        if (c == u'\r') {
            if (i + 1 < texto.size() && texto.at(i + 1) == u'\n')
                ++i;
            r += u';';
        } else if (c == u'\n') {
            r += u';';
        } else if (c.isSpace()) {
            // Each space character, a tab included, gives one blank, and runs are not collapsed,
            // so text aligned in columns keeps its spacing. Tabs are control characters too and
            // would be lost if the next test came first.
            r += u' ';
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            r += c;
        }
    }
    // Only blanks go from the ends; a final line break stays as ";".
    return r.trimmed();
}

void Pag(xmlNodePtr infNFe, const NFe& n) {
    xmlNodePtr pag = Filho(infNFe, "pag");
    for (const PagamentoNFe& p : n.pag) {
        xmlNodePtr d = Filho(pag, "detPag");
        // Zero is a real indicator, so only a negative value means none.
        if (p.indPag >= 0)
            Filho(d, "indPag", N(p.indPag));
        Filho(d, "tPag", p.tPag);
        TextoOpcional(d, "xPag", p.xPag);
        Filho(d, "vPag", V2(p.vPag));
        // A card paid on a terminal not integrated with the program.
        if (p.tPag == u"03" || p.tPag == u"04")
            Filho(Filho(d, "card"), "tpIntegra", QStringLiteral("2"));
    }
    // The change is given once for the whole note, after the payments and outside any detPag.
    if (n.vTroco)
        Filho(pag, "vTroco", V2(*n.vTroco));
}

// Builds the protocol as a document of its own, since MontaNfeProc takes the two parts as separate
// bytes. The key is written from the protocol's own chNFe, so whoever fills it must use the key of
// the note it goes with.
DocumentoXml Protocolo(const ProtocoloNFe& p) {
    DocumentoXml doc;
    xmlNodePtr raiz = NovaRaiz(doc, "protNFe", kNsNFe);
    Atributo(raiz, "versao", QStringLiteral("4.00"));
    xmlNodePtr inf = Filho(raiz, "infProt");
    Filho(inf, "tpAmb", N(p.tpAmb));
    Texto(inf, "verAplic", p.verAplic);
    Filho(inf, "chNFe", p.chNFe);
    if (p.dhRecbto.isValid())
        Filho(inf, "dhRecbto", DataHoraFiscal(p.dhRecbto));
    FilhoOpcional(inf, "nProt", p.nProt.trimmed());
    FilhoOpcional(inf, "digVal", p.digVal.trimmed());
    Filho(inf, "cStat", N(p.cStat));
    Texto(inf, "xMotivo", p.xMotivo);
    return doc;
}

} // namespace

QString ChaveDe(const NFe& n) {
    // A key already held is returned as it is, without being rebuilt from the fields. Ide still
    // writes cNF from the note, so a caller that sets chave must fill ide to match.
    if (!n.chave.isEmpty())
        return n.chave;
    PartesChave p;
    p.cUF = n.ide.cUF;
    p.emissao = n.ide.dhEmi.date();
    p.documento = SoDigitos(n.emit.CNPJ.isEmpty() ? n.emit.CPF : n.emit.CNPJ);
    p.modelo = n.ide.mod;
    p.serie = n.ide.serie;
    p.numero = n.ide.nNF;
    p.tpEmis = n.ide.tpEmis;
    p.cNF = n.ide.cNF;
    return MontaChave(p);
}

DocumentoXml EscreveNFe(const NFe& n) {
    // Worked out once and passed on, so the Id and cDV come from the same key.
    const QString chave = ChaveDe(n);
    DocumentoXml doc;
    xmlNodePtr raiz = NovaRaiz(doc, "NFe", kNsNFe);
    xmlNodePtr inf = Filho(raiz, "infNFe");
    Atributo(inf, "versao", QStringLiteral("4.00"));
    Atributo(inf, "Id", IdNFe(chave));
    Ide(inf, n.ide, chave);
    Emit(inf, n.emit);
    if (n.dest)
        Dest(inf, *n.dest);
    if (n.entrega)
        Entrega(inf, *n.entrega);
    for (const QString& doc : n.autXML) {
        const QString d = SoDigitos(doc);
        // The length picks the tag: 11 digits make a CPF, any other length is written as a CNPJ.
        Filho(Filho(inf, "autXML"), d.size() == 11 ? "CPF" : "CNPJ", d);
    }
    int i = 0;
    for (const ItemNFe& it : n.det)
        Det(inf, it, ++i);
    Total(inf, n.total);
    // Total creates this node but doesn't return it, so it is looked up again. The lookup must
    // follow that call, and the two optional groups then land after ICMSTot in the layout's order.
    xmlNodePtr total = Primeiro(inf, "total");
    if (n.ISSQNtot)
        IssqnTot(total, *n.ISSQNtot);
    if (n.retTrib)
        RetTrib(total, *n.retTrib);
    Transp(inf, n);
    if (n.cobr)
        Cobr(inf, *n.cobr);
    Pag(inf, n);
    // Prepared before the test below, so a text left empty by the clean-up doesn't open an infAdic
    // group by itself. It is then written with FilhoOpcional, not TextoOpcional, which would pass
    // the line form through TextoFiscal and undo the choice made here.
    const QString infCpl = n.infCplPorLinhas ? TextoPorLinhas(n.infCpl) : T(n.infCpl);
    if (!n.infAdFisco.trimmed().isEmpty() || !infCpl.isEmpty()) {
        xmlNodePtr a = Filho(inf, "infAdic");
        TextoOpcional(a, "infAdFisco", n.infAdFisco);
        FilhoOpcional(a, "infCpl", infCpl);
    }
    if (n.infRespTec) {
        xmlNodePtr r = Filho(inf, "infRespTec");
        Filho(r, "CNPJ", SoDigitos(n.infRespTec->CNPJ));
        Texto(r, "xContato", n.infRespTec->xContato);
        Texto(r, "email", n.infRespTec->email);
        Filho(r, "fone", SoDigitos(n.infRespTec->fone));
    }
    return doc;
}

QByteArray EscreveNfeProc(const NFe& n) {
    // Checked before anything is built, since the protocol is dereferenced below.
    if (!n.procNFe)
        throw Failure(QStringLiteral("A NF-e não tem o protocolo de autorização."));
    return MontaNfeProc(EscreveNFe(n).bytes(false), Protocolo(*n.procNFe).bytes(false));
}

} // namespace tulvar::fiscal
