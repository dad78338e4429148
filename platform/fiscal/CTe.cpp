/*
 * Builds the CT-e XML from a CTe struct, validates it against the schemas and signs it. EscreveCTe
 * derives the access key with ChaveDe, creates the root and `infCte`, and has the group helpers
 * append their elements to the tree. The order of those calls, and of the Filho lines inside them,
 * is the order of the elements in the document, so moving a line changes the XML. AssinaCTe adds
 * the QR code, validates a trial copy, signs the original and validates the final bytes. Nothing
 * is kept between calls, and failures leave as exceptions.
 */
#include "platform/fiscal/CTe.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"

namespace tulvar::fiscal {

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

QString N(qint64 v) {
    return QString::number(v);
}
QString V2(const Decimal& d) {
    return DecimalFiscal(d, 2);
}

// The layout's text cut to its length; a cut that ends on a blank drops it.
QString Corta(const QString& texto, int tamanho) {
    return TextoFiscal(texto).left(tamanho).trimmed();
}
// Hands the element to Filho even when the cut text is empty; tags that may be missing go through
// TextoOpcional instead.
void Texto(xmlNodePtr pai, const char* nome, const QString& valor, int tamanho = 60) {
    Filho(pai, nome, Corta(valor, tamanho));
}
void TextoOpcional(xmlNodePtr pai, const char* nome, const QString& valor, int tamanho = 60) {
    FilhoOpcional(pai, nome, Corta(valor, tamanho));
}

// Any digit makes this a registration number and drops the punctuation: "123.456-7" gives
// "1234567". Without digits the text is kept in capitals, so "isento" gives "ISENTO", and an empty
// value stays empty for FilhoOpcional.
QString Ie(const QString& ie) {
    const QString d = SoDigitos(ie);
    return d.isEmpty() ? ie.trimmed().toUpper() : d;
}

// `pais` is false for the issuer, whose address is written without the country tags.
void Endereco(xmlNodePtr e, const EnderecoCTe& a, bool pais) {
    Texto(e, "xLgr", a.xLgr, 255);
    Texto(e, "nro", a.nro);
    TextoOpcional(e, "xCpl", a.xCpl);
    Texto(e, "xBairro", a.xBairro);
    Filho(e, "cMun", SoDigitos(a.cMun));
    Texto(e, "xMun", a.xMun);
    const QString cep = SoDigitos(a.CEP);
    // A postcode that lost its leading zero gets it back: "1310-100" gives "1310100", written as
    // "01310100". An empty one is left out first, since padding would turn it into eight zeros.
    if (!cep.isEmpty())
        Filho(e, "CEP", cep.rightJustified(8, u'0'));
    Filho(e, "UF", a.UF.trimmed().toUpper());
    if (pais) {
        FilhoOpcional(e, "cPais", a.cPais);
        TextoOpcional(e, "xPais", a.xPais);
    }
}

// A party in the layout's order; the sender and the other taker carry the trade name, the
// taker's address has its own tag.
void Parte(xmlNodePtr pai, const char* grupo, const char* tagEndereco, const ParteCTe& p, bool fantasia) {
    xmlNodePtr e = Filho(pai, grupo);
    // A CNPJ with at least one digit wins; the CPF is used only when there is none.
    if (!SoDigitos(p.CNPJ).isEmpty())
        Filho(e, "CNPJ", SoDigitos(p.CNPJ));
    else
        Filho(e, "CPF", SoDigitos(p.CPF));
    FilhoOpcional(e, "IE", Ie(p.IE));
    Texto(e, "xNome", p.xNome);
    if (fantasia)
        TextoOpcional(e, "xFant", p.xFant);
    FilhoOpcional(e, "fone", SoDigitos(p.fone));
    Endereco(Filho(e, tagEndereco), p.endereco, true);
    TextoOpcional(e, "email", p.email);
}

void Ide(xmlNodePtr inf, const IdeCTe& i, const QString& chave) {
    xmlNodePtr e = Filho(inf, "ide");
    Filho(e, "cUF", N(i.cUF));
    Filho(e, "cCT", i.cCT);
    Filho(e, "CFOP", SoDigitos(i.CFOP));
    Texto(e, "natOp", i.natOp);
    Filho(e, "mod", QStringLiteral("57"));
    Filho(e, "serie", N(i.serie));
    Filho(e, "nCT", N(i.nCT));
    Filho(e, "dhEmi", DataHoraFiscal(i.dhEmi));
    Filho(e, "tpImp", N(i.tpImp));
    Filho(e, "tpEmis", N(i.tpEmis));
    // The check digit is cut from the key that also forms the `Id` of `infCte`, so the two cannot
    // disagree.
    Filho(e, "cDV", chave.right(1));
    Filho(e, "tpAmb", N(i.tpAmb));
    Filho(e, "tpCTe", N(i.tpCTe));
    Filho(e, "procEmi", N(i.procEmi));
    Texto(e, "verProc", i.verProc, 20);
    Filho(e, "cMunEnv", SoDigitos(i.cMunEnv));
    Texto(e, "xMunEnv", i.xMunEnv);
    Filho(e, "UFEnv", i.UFEnv.trimmed().toUpper());
    Filho(e, "modal", i.modal);
    Filho(e, "tpServ", N(i.tpServ));
    Filho(e, "cMunIni", SoDigitos(i.cMunIni));
    Texto(e, "xMunIni", i.xMunIni);
    Filho(e, "UFIni", i.UFIni.trimmed().toUpper());
    Filho(e, "cMunFim", SoDigitos(i.cMunFim));
    Texto(e, "xMunFim", i.xMunFim);
    Filho(e, "UFFim", i.UFFim.trimmed().toUpper());
    Filho(e, "retira", N(i.retira));
    TextoOpcional(e, "xDetRetira", i.xDetRetira, 160);
    Filho(e, "indIEToma", N(i.indIEToma));
    // Taker 4 is described in full, so it needs `toma4` and stops here without it. The other
    // values are written as a bare code in `toma3`, and a filled `toma4` is then ignored.
    if (i.toma == 4) {
        if (!i.toma4)
            throw Failure(QStringLiteral("O CT-e com tomador \"Outros\" precisa do tomador do serviço."));
        xmlNodePtr t = Filho(e, "toma4");
        Filho(t, "toma", QStringLiteral("4"));
        const ParteCTe& p = *i.toma4;
        if (!SoDigitos(p.CNPJ).isEmpty())
            Filho(t, "CNPJ", SoDigitos(p.CNPJ));
        else
            Filho(t, "CPF", SoDigitos(p.CPF));
        FilhoOpcional(t, "IE", Ie(p.IE));
        Texto(t, "xNome", p.xNome);
        TextoOpcional(t, "xFant", p.xFant);
        FilhoOpcional(t, "fone", SoDigitos(p.fone));
        Endereco(Filho(t, "enderToma"), p.endereco, true);
        TextoOpcional(t, "email", p.email);
    } else {
        Filho(Filho(e, "toma3"), "toma", N(i.toma));
    }
}

void Compl(xmlNodePtr inf, const ComplCTe& c) {
    const QString obs = Corta(c.xObs, 2000);
    // The test uses the text after cleaning and cutting, so an observation of blanks alone counts
    // as empty and does not create an empty `compl`.
    if (obs.isEmpty() && c.ObsCont.isEmpty() && c.ObsFisco.isEmpty())
        return;
    xmlNodePtr e = Filho(inf, "compl");
    FilhoOpcional(e, "xObs", obs);
    const auto lista = [e](const char* tag, const QList<ObservacaoCTe>& obs) {
        // At most ten entries of each list are written: with twelve, the last two stay out of the
        // document.
        for (const ObservacaoCTe& o : obs.mid(0, 10)) {
            xmlNodePtr g = Filho(e, tag);
            Atributo(g, "xCampo", Corta(o.xCampo, 20));
            Texto(g, "xTexto", o.xTexto, 160);
        }
    };
    lista("ObsCont", c.ObsCont);
    lista("ObsFisco", c.ObsFisco);
}

void Emit(xmlNodePtr inf, const EmitenteCTe& m) {
    xmlNodePtr e = Filho(inf, "emit");
    Filho(e, "CNPJ", SoDigitos(m.CNPJ));
    FilhoOpcional(e, "IE", Ie(m.IE));
    Texto(e, "xNome", m.xNome);
    TextoOpcional(e, "xFant", m.xFant);
    xmlNodePtr a = Filho(e, "enderEmit");
    Endereco(a, m.enderEmit, false);
    // The issuer's phone belongs inside the address, after the state, while Parte writes it before
    // the address.
    FilhoOpcional(a, "fone", SoDigitos(m.fone));
    Filho(e, "CRT", N(m.CRT));
}

// The totals and the components are written as given; nothing here adds up `Comp` or compares it
// with `vTPrest`.
void VPrest(xmlNodePtr inf, const CTe& c) {
    xmlNodePtr e = Filho(inf, "vPrest");
    Filho(e, "vTPrest", V2(c.vTPrest));
    Filho(e, "vRec", V2(c.vRec));
    for (const ComponenteCTe& comp : c.Comp) {
        xmlNodePtr g = Filho(e, "Comp");
        Texto(g, "xNome", comp.xNome, 15);
        Filho(g, "vComp", V2(comp.vComp));
    }
}

void Imp(xmlNodePtr inf, const IcmsCTe& i) {
    // The group is resolved before any element is created. Situations 40, 41 and 51 share "ICMS45"
    // and match no branch below, so their group holds the CST alone.
    const QString grupo = GrupoIcmsCTe(i.CST);
    if (grupo.isEmpty())
        throw Failure(QStringLiteral("Situação Tributária não permitida no CT-e"));
    xmlNodePtr g = Filho(Filho(Filho(inf, "imp"), "ICMS"), grupo.toLatin1().constData());
    Filho(g, "CST", i.CST);
    // With true (situation 20) the reduction is written even at zero; with false (situation 90) a
    // zero reduction is left out.
    const auto tributado = [&](bool reducaoObrigatoria) {
        if (reducaoObrigatoria || !i.pRedBC.isZero())
            Filho(g, "pRedBC", V2(i.pRedBC));
        Filho(g, "vBC", V2(i.vBC));
        Filho(g, "pICMS", V2(i.pICMS));
        Filho(g, "vICMS", V2(i.vICMS));
    };
    if (i.CST == u"00") {
        Filho(g, "vBC", V2(i.vBC));
        Filho(g, "pICMS", V2(i.pICMS));
        Filho(g, "vICMS", V2(i.vICMS));
    } else if (i.CST == u"20") {
        tributado(true);
    } else if (i.CST == u"60") {
        Filho(g, "vBCSTRet", V2(i.vBCSTRet));
        Filho(g, "vICMSSTRet", V2(i.vICMSSTRet));
        Filho(g, "pICMSSTRet", V2(i.pICMSSTRet));
        if (!i.vCred.isZero())
            Filho(g, "vCred", V2(i.vCred));
    } else if (i.CST == u"90") {
        tributado(false);
        if (!i.vCred.isZero())
            Filho(g, "vCred", V2(i.vCred));
    }
}

void Rodo(xmlNodePtr pai, const QString& rntrc) {
    Filho(pai, "RNTRC", rntrc.trimmed().toUpper());
}

void Norm(xmlNodePtr inf, const CTe& c) {
    xmlNodePtr norm = Filho(inf, "infCTeNorm");
    xmlNodePtr carga = Filho(norm, "infCarga");
    Texto(carga, "proPred", c.proPred);
    TextoOpcional(carga, "xOutCat", c.xOutCat, 30);
    for (const QuantidadeCargaCTe& q : c.infQ) {
        xmlNodePtr g = Filho(carga, "infQ");
        Filho(g, "cUnid", q.cUnid);
        Texto(g, "tpMed", q.tpMed, 20);
        Filho(g, "qCarga", DecimalFiscal(q.qCarga, 4));
    }
    if (!c.infDoc.isEmpty()) {
        xmlNodePtr doc = Filho(norm, "infDoc");
        for (const DocumentoCarregadoCTe& d : c.infDoc) {
            xmlNodePtr g;
            // A blank key decides for `infOutros`; otherwise the key is written with its digits
            // only, so a key typed with spaces between its blocks is accepted.
            if (d.chave.trimmed().isEmpty()) {
                g = Filho(doc, "infOutros");
                Filho(g, "tpDoc", QStringLiteral("00"));
            } else {
                g = Filho(doc, "infNFe");
                Filho(g, "chave", SoDigitos(d.chave));
            }
            if (d.dPrev.isValid())
                Filho(g, "dPrev", DataFiscal(d.dPrev));
        }
    }
    xmlNodePtr modal = Filho(norm, "infModal");
    Atributo(modal, "versaoModal", QStringLiteral("4.00"));
    Rodo(Filho(modal, "rodo"), c.RNTRC);
}

} // namespace

// The comparison is exact, so "0" or " 00" has no group and makes Imp throw.
QString GrupoIcmsCTe(const QString& cst) {
    if (cst == u"00" || cst == u"20" || cst == u"60" || cst == u"90")
        return QStringLiteral("ICMS") + cst;
    if (cst == u"40" || cst == u"41" || cst == u"51")
        return QStringLiteral("ICMS45");
    return {};
}

// Depends on nothing but the fields read here, so EscreveCTe and AssinaCTe get the same key from
// the same document. The fixed model must stay equal to the `mod` that Ide writes.
QString ChaveDe(const CTe& c) {
    PartesChave p;
    p.cUF = c.ide.cUF;
    p.emissao = c.ide.dhEmi.date();
    p.documento = SoDigitos(c.emit.CNPJ);
    p.modelo = 57;
    p.serie = c.ide.serie;
    p.numero = c.ide.nCT;
    p.tpEmis = c.ide.tpEmis;
    p.cNF = c.ide.cCT;
    return MontaChave(p);
}

DocumentoXml EscreveCTe(const CTe& c) {
    const QString chave = ChaveDe(c);
    DocumentoXml doc;
    xmlNodePtr raiz = NovaRaiz(doc, "CTe", kNsCTe);
    xmlNodePtr inf = Filho(raiz, "infCte");
    Atributo(inf, "versao", QStringLiteral("4.00"));
    Atributo(inf, "Id", IdCTe(chave));
    Ide(inf, c.ide, chave);
    Compl(inf, c.complemento);
    Emit(inf, c.emit);
    // Each party is written only when present, in the layout's place between the issuer and the
    // values. Only the sender is passed true, for the trade name.
    if (c.rem)
        Parte(inf, "rem", "enderReme", *c.rem, true);
    if (c.exped)
        Parte(inf, "exped", "enderExped", *c.exped, false);
    if (c.receb)
        Parte(inf, "receb", "enderReceb", *c.receb, false);
    if (c.dest)
        Parte(inf, "dest", "enderDest", *c.dest, false);
    VPrest(inf, c);
    Imp(inf, c.icms);
    Norm(inf, c);
    return doc;
}

DocumentoXml EscreveModalRodoviario(const QString& rntrc) {
    DocumentoXml doc;
    xmlNodePtr raiz = NovaRaiz(doc, "rodo", kNsCTe);
    // Uses the same Rodo as Norm, so what is validated alone has the content embedded in
    // `infModal`.
    Rodo(raiz, rntrc);
    return doc;
}

QString QrCodeCTe(const QString& urlQrCode, const QString& chave, int tpAmb) {
    // The "?" is added here, so the configured address must come without a query of its own.
    return urlQrCode.trimmed() + QStringLiteral("?chCTe=") + chave + QStringLiteral("&tpAmb=") + N(tpAmb);
}

CTeAssinado AssinaCTe(const CTe& c, const CertificadoA1& certificado, const QString& urlQrCode) {
    DocumentoXml doc = EscreveCTe(c);
    const QString chave = ChaveDe(c);
    xmlNodePtr raiz = doc.raiz();
    // The node takes the root's namespace explicitly, because xmlNewDocNode does not inherit one.
    // It is placed right after `infCte` and before signing, so the signature comes after it.
    xmlNodePtr supl = xmlNewDocNode(doc.doc(), raiz->ns, X("infCTeSupl"), nullptr);
    xmlAddNextSibling(Primeiro(raiz, "infCte"), supl);
    Filho(supl, "qrCodCTe", QrCodeCTe(urlQrCode, chave, c.ide.tpAmb));
    {
        // The schema expects a signature, so a placeholder goes into a copy and `doc` stays free
        // of it. A layout error then surfaces before the private key is used.
        DocumentoXml prova = doc.copia();
        InserePlaceholderAssinatura(prova, IdCTe(chave));
        ValidaEsquema(prova, Esquema::CTe);
        ValidaEsquema(EscreveModalRodoviario(c.RNTRC), Esquema::CTeModalRodoviario);
    }
    // The `Id` passed here must be the one EscreveCTe wrote on `infCte`, as it tells the signer
    // which element to sign.
    AssinaXml(doc, IdCTe(chave), certificado);
    CTeAssinado r;
    r.chave = chave;
    r.xml = doc.bytes(false);
    // The serialized bytes are parsed again, so the check covers exactly what the caller receives
    // and not the tree in memory.
    ValidaEsquema(DocumentoXml::le(r.xml), Esquema::CTe);
    return r;
}

} // namespace tulvar::fiscal
