/*
 * Turns the XML of an NF-e into the NFe model, with one small reader per group of the layout. The
 * overload taking bytes parses the document, settles whether its root is `nfeProc` or `NFe`,
 * refuses a layout it was not asked to take and applies the schema. It then hands the `NFe`
 * element to the other overload, which fills the model, and adds the protocol last. The element
 * must be read without a placeholder signature in it, since the reader records both the
 * signature's presence and the element's bytes.
 */
#include "platform/fiscal/LeituraNFe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Esquemas.h"

namespace tulvar::fiscal {

namespace {

QString T(xmlNodePtr pai, const char* caminho) {
    return TextoDe(pai, caminho);
}

Decimal D(xmlNodePtr pai, const char* caminho) {
    return DecimalDe(pai, caminho);
}

int I(xmlNodePtr pai, const char* caminho, int padrao) {
    // `padrao` stands in only when InteiroDe gives no value; a value it does give, 0 included, is
    // kept.
    return int(InteiroDe(pai, caminho, false).value_or(padrao));
}

// Empty text gives an invalid QDateTime, which Ide uses to fall back to the date-only fields of
// layout 3.10. Text that is there but is no ISO date is refused with the element's name and at
// most 40 characters of the value.
QDateTime DataHora(xmlNodePtr pai, const char* caminho) {
    const QString t = T(pai, caminho).trimmed();
    if (t.isEmpty())
        return {};
    const QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        throw FalhaXml(MotivoFalhaXml::MalFormado,
                       QStringLiteral("O campo %1 do XML recebido não é uma data: \"%2\".")
                           .arg(QString::fromLatin1(caminho), t.left(40)));
    return d;
}

QDate Data(xmlNodePtr pai, const char* caminho) {
    const QString t = T(pai, caminho).trimmed();
    if (t.isEmpty())
        return {};
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        throw FalhaXml(MotivoFalhaXml::MalFormado,
                       QStringLiteral("O campo %1 do XML recebido não é uma data: \"%2\".")
                           .arg(QString::fromLatin1(caminho), t.left(40)));
    return d;
}

// The first element child: the chosen group of a choice (ICMS00, PISAliq…).
xmlNodePtr Escolhido(xmlNodePtr pai) {
    // Indentation between tags is a text node and can come first among the children, so the node
    // type is tested. A null `pai` or a group without elements gives null, which lets callers pass
    // Primeiro's result straight in.
    for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

// Expects the element that holds the address fields directly: `enderEmit`, `enderDest` or, for
// Local, the delivery element itself.
EnderecoNFe Endereco(xmlNodePtr e) {
    EnderecoNFe a;
    a.xLgr = T(e, "xLgr");
    a.nro = T(e, "nro");
    a.xCpl = T(e, "xCpl");
    a.xBairro = T(e, "xBairro");
    a.cMun = T(e, "cMun");
    a.xMun = T(e, "xMun");
    a.UF = T(e, "UF");
    a.CEP = T(e, "CEP");
    a.cPais = T(e, "cPais");
    a.xPais = T(e, "xPais");
    a.fone = T(e, "fone");
    return a;
}

IdeNFe Ide(xmlNodePtr e) {
    IdeNFe i;
    i.cUF = I(e, "cUF", 0);
    i.cNF = T(e, "cNF");
    i.natOp = T(e, "natOp");
    i.mod = I(e, "mod", 55);
    i.serie = I(e, "serie", 0);
    i.nNF = InteiroDe(e, "nNF").value_or(0);
    i.dhEmi = DataHora(e, "dhEmi");
    i.dhSaiEnt = DataHora(e, "dhSaiEnt");
    // layout 3.10: the dates alone, and the payment indicator here
    if (!i.dhEmi.isValid())
        i.dhEmi = Data(e, "dEmi").startOfDay();
    // `dSaiEnt` is looked for first, so the exit date stays invalid when the file gives neither
    // form.
    if (!i.dhSaiEnt.isValid() && Primeiro(e, "dSaiEnt"))
        i.dhSaiEnt = Data(e, "dSaiEnt").startOfDay();
    // -1 keeps an absent indicator apart from a 0 written in the file; Pag does the same for each
    // payment.
    i.indPag = I(e, "indPag", -1);
    i.tpNF = I(e, "tpNF", 1);
    i.idDest = I(e, "idDest", 1);
    i.cMunFG = T(e, "cMunFG");
    i.tpImp = I(e, "tpImp", 1);
    i.tpEmis = I(e, "tpEmis", 1);
    i.tpAmb = I(e, "tpAmb", 2);
    i.finNFe = I(e, "finNFe", 1);
    i.indFinal = I(e, "indFinal", 0);
    i.indPres = I(e, "indPres", 9);
    i.procEmi = I(e, "procEmi", 0);
    i.verProc = T(e, "verProc");
    i.dhCont = DataHora(e, "dhCont");
    i.xJust = T(e, "xJust");
    // Each `NFref` adds an entry, so the list keeps the file's count and order. A reference that
    // is neither `refNFe` nor `refECF` leaves an entry with no key and no ECF data.
    for (xmlNodePtr ref : Filhos(e, "NFref")) {
        ReferenciaNFe r;
        r.refNFe = T(ref, "refNFe");
        if (xmlNodePtr ecf = Primeiro(ref, "refECF")) {
            r.modECF = T(ecf, "mod");
            r.nECF = InteiroDe(ecf, "nECF").value_or(0);
            r.nCOO = InteiroDe(ecf, "nCOO").value_or(0);
        }
        i.NFref << r;
    }
    return i;
}

EmitenteNFe Emit(xmlNodePtr e) {
    EmitenteNFe m;
    m.CNPJ = T(e, "CNPJ");
    m.CPF = T(e, "CPF");
    m.xNome = T(e, "xNome");
    m.xFant = T(e, "xFant");
    m.enderEmit = Endereco(Primeiro(e, "enderEmit"));
    m.IE = T(e, "IE");
    m.IEST = T(e, "IEST");
    m.IM = T(e, "IM");
    m.CNAE = T(e, "CNAE");
    m.CRT = I(e, "CRT", 1);
    return m;
}

DestinatarioNFe Dest(xmlNodePtr e) {
    DestinatarioNFe d;
    d.CNPJ = T(e, "CNPJ");
    d.CPF = T(e, "CPF");
    // The element's presence marks the foreign recipient, not its text: `idEstrangeiro` may be
    // empty and still count.
    d.exterior = Primeiro(e, "idEstrangeiro") != nullptr;
    d.idEstrangeiro = T(e, "idEstrangeiro");
    d.xNome = T(e, "xNome");
    if (xmlNodePtr end = Primeiro(e, "enderDest"))
        d.enderDest = Endereco(end);
    d.indIEDest = I(e, "indIEDest", 9);
    d.IE = T(e, "IE");
    d.IM = T(e, "IM");
    d.email = T(e, "email");
    return d;
}

// Reads one flat set of fields from whichever ICMS group the item carries, so the caller need not
// know if it was ICMS00, ICMS60 or ICMSSN102. A group has either CST or CSOSN, and the other finds
// nothing to read. An item without an ICMS group returns the default IcmsItem.
IcmsItem Icms(xmlNodePtr imposto) {
    IcmsItem i;
    xmlNodePtr g = Escolhido(Primeiro(imposto, "ICMS"));
    if (!g)
        return i;
    i.orig = I(g, "orig", 0);
    i.CST = T(g, "CST");
    i.CSOSN = T(g, "CSOSN");
    i.modBC = I(g, "modBC", 3);
    i.pRedBC = D(g, "pRedBC");
    i.vBC = D(g, "vBC");
    i.pICMS = D(g, "pICMS");
    i.vICMS = D(g, "vICMS");
    i.vICMSOp = D(g, "vICMSOp");
    i.pDif = D(g, "pDif");
    i.vICMSDif = D(g, "vICMSDif");
    i.modBCST = I(g, "modBCST", 4);
    i.pMVAST = D(g, "pMVAST");
    i.pRedBCST = D(g, "pRedBCST");
    i.vBCST = D(g, "vBCST");
    i.pICMSST = D(g, "pICMSST");
    i.vICMSST = D(g, "vICMSST");
    i.vBCSTRet = D(g, "vBCSTRet");
    i.vICMSSTRet = D(g, "vICMSSTRet");
    i.pCredSN = D(g, "pCredSN");
    i.vCredICMSSN = D(g, "vCredICMSSN");
    return i;
}

// No `IPI` element gives nullopt, which keeps an item outside the tax apart from one whose IPI is
// zero. Escolhido cannot serve here: `cEnq` stands beside the taxed or untaxed group, so the first
// element child is not that group.
std::optional<IpiItem> Ipi(xmlNodePtr imposto) {
    xmlNodePtr e = Primeiro(imposto, "IPI");
    if (!e)
        return std::nullopt;
    IpiItem p;
    p.cEnq = T(e, "cEnq");
    if (xmlNodePtr g = Primeiro(e, "IPITrib")) {
        p.CST = T(g, "CST");
        p.porQuantidade = Primeiro(g, "qUnid") != nullptr;
        p.vBC = D(g, "vBC");
        p.pIPI = D(g, "pIPI");
        p.qUnid = D(g, "qUnid");
        p.vUnid = D(g, "vUnid");
        p.vIPI = D(g, "vIPI");
    } else {
        p.CST = T(Primeiro(e, "IPINT"), "CST");
    }
    return p;
}

// One reader for both taxes, whose groups differ only in their names: with `nome` "PIS" the rate
// is read from `pPIS` and the amount from `vPIS`, with "COFINS" from `pCOFINS` and `vCOFINS`.
std::optional<PisCofinsItem> PisCofins(xmlNodePtr imposto, const char* nome) {
    xmlNodePtr g = Escolhido(Primeiro(imposto, nome));
    if (!g)
        return std::nullopt;
    const QByteArray n(nome);
    PisCofinsItem p;
    p.CST = T(g, "CST");
    // Taxed by quantity, the quantity goes to `vBC` and the amount per unit to `aliquota`: 100
    // units at 0.05 leave 100 and 0.05 there, not a money base and a percentage. No flag is set
    // for this, unlike `porQuantidade` of the IPI.
    if (Primeiro(g, "qBCProd")) {
        p.vBC = D(g, "qBCProd");
        p.aliquota = D(g, "vAliqProd");
    } else {
        p.vBC = D(g, "vBC");
        p.aliquota = D(g, QByteArray("p" + n).constData());
    }
    p.valor = D(g, QByteArray("v" + n).constData());
    return p;
}

std::optional<IssqnItem> Issqn(xmlNodePtr imposto) {
    xmlNodePtr g = Primeiro(imposto, "ISSQN");
    if (!g)
        return std::nullopt;
    IssqnItem s;
    s.vBC = D(g, "vBC");
    s.vAliq = D(g, "vAliq");
    s.vISSQN = D(g, "vISSQN");
    s.cMunFG = T(g, "cMunFG");
    s.cListServ = T(g, "cListServ");
    // Tested in order: `indISS` 3 gives 'I' even when `vISSRet` is there, then the presence of
    // `vISSRet` gives 'R', and the rest is 'N'. The TXT reader chooses in the same order, so a
    // change here belongs there too.
    s.cSitTrib = T(g, "indISS") == u"3" ? u'I' : Primeiro(g, "vISSRet") ? u'R' : u'N';
    return s;
}

std::optional<IcmsUFDestItem> UFDestino(xmlNodePtr imposto) {
    xmlNodePtr g = Primeiro(imposto, "ICMSUFDest");
    if (!g)
        return std::nullopt;
    IcmsUFDestItem u;
    u.vBCUFDest = D(g, "vBCUFDest");
    u.pFCPUFDest = D(g, "pFCPUFDest");
    u.pICMSUFDest = D(g, "pICMSUFDest");
    u.pICMSInter = D(g, "pICMSInter");
    u.pICMSInterPart = D(g, "pICMSInterPart");
    u.vFCPUFDest = D(g, "vFCPUFDest");
    u.vICMSUFDest = D(g, "vICMSUFDest");
    u.vICMSUFRemet = D(g, "vICMSUFRemet");
    return u;
}

ItemNFe Item(xmlNodePtr det) {
    ItemNFe it;
    xmlNodePtr p = Primeiro(det, "prod");
    it.cProd = T(p, "cProd");
    it.cEAN = T(p, "cEAN");
    it.xProd = T(p, "xProd");
    it.NCM = T(p, "NCM");
    it.CEST = T(p, "CEST");
    it.EXTIPI = T(p, "EXTIPI");
    it.CFOP = T(p, "CFOP");
    it.uCom = T(p, "uCom");
    it.qCom = D(p, "qCom");
    it.vUnCom = D(p, "vUnCom");
    it.vProd = D(p, "vProd");
    it.cEANTrib = T(p, "cEANTrib");
    it.uTrib = T(p, "uTrib");
    it.qTrib = D(p, "qTrib");
    it.vUnTrib = D(p, "vUnTrib");
    it.vFrete = D(p, "vFrete");
    it.vSeg = D(p, "vSeg");
    it.vDesc = D(p, "vDesc");
    it.vOutro = D(p, "vOutro");
    it.indTot = I(p, "indTot", 1);
    it.xPed = T(p, "xPed");
    it.nItemPed = T(p, "nItemPed");
    if (xmlNodePtr c = Primeiro(p, "comb"))
        it.comb = CombustivelItem{T(c, "cProdANP"), T(c, "descANP"), T(c, "UFCons")};
    xmlNodePtr imposto = Primeiro(det, "imposto");
    it.vTotTrib = DecimalOpcionalDe(imposto, "vTotTrib");
    it.icms = Icms(imposto);
    it.ipi = Ipi(imposto);
    it.issqn = Issqn(imposto);
    it.pis = PisCofins(imposto, "PIS");
    it.cofins = PisCofins(imposto, "COFINS");
    it.icmsUFDest = UFDestino(imposto);
    it.infAdProd = T(det, "infAdProd");
    return it;
}

void Totais(xmlNodePtr total, NFe& n) {
    xmlNodePtr e = Primeiro(total, "ICMSTot");
    TotaisNFe& t = n.total;
    // Pairs each element name with the field it fills; the pointers go into `n.total`, which
    // outlives the loop. A new total needs its entry here and in the like table of the TXT reader.
    const std::pair<const char*, Decimal*> campos[] = {
        {"vBC", &t.vBC},       {"vICMS", &t.vICMS},         {"vICMSDeson", &t.vICMSDeson},
        {"vFCP", &t.vFCP},     {"vBCST", &t.vBCST},         {"vST", &t.vST},
        {"vFCPST", &t.vFCPST}, {"vFCPSTRet", &t.vFCPSTRet}, {"vProd", &t.vProd},
        {"vFrete", &t.vFrete}, {"vSeg", &t.vSeg},           {"vDesc", &t.vDesc},
        {"vII", &t.vII},       {"vIPI", &t.vIPI},           {"vIPIDevol", &t.vIPIDevol},
        {"vPIS", &t.vPIS},     {"vCOFINS", &t.vCOFINS},     {"vOutro", &t.vOutro},
        {"vNF", &t.vNF}};
    for (const auto& [nome, valor] : campos)
        *valor = D(e, nome);
    // These four may be missing from the file, and the model keeps missing apart from 0.00.
    t.vFCPUFDest = DecimalOpcionalDe(e, "vFCPUFDest");
    t.vICMSUFDest = DecimalOpcionalDe(e, "vICMSUFDest");
    t.vICMSUFRemet = DecimalOpcionalDe(e, "vICMSUFRemet");
    t.vTotTrib = DecimalOpcionalDe(e, "vTotTrib");
    // The braces fill the struct by position, so the order here must follow the order of its
    // fields; most are of the same type, and a swap would still compile.
    if (xmlNodePtr s = Primeiro(total, "ISSQNtot"))
        n.ISSQNtot = IssqnTotNFe{D(s, "vServ"), D(s, "vBC"),     D(s, "vISS"),
                                 D(s, "vPIS"),  D(s, "vCOFINS"), Data(s, "dCompet")};
    if (xmlNodePtr r = Primeiro(total, "retTrib"))
        n.retTrib = RetTribNFe{D(r, "vRetPIS"), D(r, "vRetCOFINS"), D(r, "vRetCSLL"), D(r, "vBCIRRF"),
                               D(r, "vIRRF"),   D(r, "vBCRetPrev"), D(r, "vRetPrev")};
}

void Transp(xmlNodePtr e, NFe& n) {
    n.modFrete = I(e, "modFrete", 9);
    if (xmlNodePtr t = Primeiro(e, "transporta"))
        n.transporta = TransportadorNFe{T(t, "CNPJ"),   T(t, "CPF"),  T(t, "xNome"), T(t, "IE"),
                                        T(t, "xEnder"), T(t, "xMun"), T(t, "UF")};
    if (xmlNodePtr v = Primeiro(e, "veicTransp"))
        n.veicTransp = VeiculoNFe{T(v, "placa"), T(v, "UF"), T(v, "RNTC")};
    for (xmlNodePtr v : Filhos(e, "vol")) {
        VolumeNFe vol;
        vol.qVol = InteiroDe(v, "qVol", false);
        vol.esp = T(v, "esp");
        vol.marca = T(v, "marca");
        vol.nVol = T(v, "nVol");
        vol.pesoL = DecimalOpcionalDe(v, "pesoL");
        vol.pesoB = DecimalOpcionalDe(v, "pesoB");
        n.vol << vol;
    }
}

CobrancaNFe Cobr(xmlNodePtr e) {
    CobrancaNFe c;
    if (xmlNodePtr f = Primeiro(e, "fat"))
        c.fat = FaturaNFe{T(f, "nFat"), D(f, "vOrig"), D(f, "vDesc"), D(f, "vLiq")};
    for (xmlNodePtr d : Filhos(e, "dup"))
        c.dup << DuplicataNFe{T(d, "nDup"), Data(d, "dVenc"), D(d, "vDup")};
    return c;
}

void Pag(xmlNodePtr e, NFe& n) {
    QList<xmlNodePtr> detalhes = Filhos(e, "detPag");
    // layout 3.10 (NFC-e): each `pag` is one payment
    if (detalhes.isEmpty() && Primeiro(e, "tPag"))
        detalhes << e;
    for (xmlNodePtr d : detalhes) {
        PagamentoNFe p;
        p.indPag = I(d, "indPag", -1);
        p.tPag = T(d, "tPag");
        p.xPag = T(d, "xPag");
        p.vPag = D(d, "vPag");
        n.pag << p;
    }
    // The change belongs to the whole `pag`, not to one payment, so it is read from `e`.
    n.vTroco = DecimalOpcionalDe(e, "vTroco");
}

LocalNFe Local(xmlNodePtr e) {
    LocalNFe l;
    l.CNPJ = T(e, "CNPJ");
    l.CPF = T(e, "CPF");
    l.xNome = T(e, "xNome");
    l.endereco = Endereco(e);
    return l;
}

[[noreturn]] void NaoENFe(const QString& detalhe) {
    throw Failure(QStringLiteral("O arquivo não contém uma NF-e de leiaute 4.00."), detalhe);
}

// Both overloads of LeNFe test through here: the one taking bytes refuses a version before the
// schema runs, and the one taking a node refuses it when called alone.
bool VersaoAceita(const QString& versao, bool leiaute310) {
    return versao == u"4.00" || (leiaute310 && versao == u"3.10");
}

} // namespace

NFeLida LeNFe(xmlNodePtr raizNFe, bool leiaute310) {
    xmlNodePtr inf = Primeiro(raizNFe, kNsNFe, "infNFe");
    if (!inf)
        NaoENFe(QStringLiteral("sem infNFe"));
    NFeLida r;
    r.versao = ValorAtributo(inf, "versao");
    if (!VersaoAceita(r.versao, leiaute310))
        NaoENFe(QStringLiteral("versão ") + r.versao);
    r.id = ValorAtributo(inf, "Id");
    // An Id of "NFe" and 44 digits leaves the 44 digits; an Id without the prefix is taken whole.
    r.chave = r.id.startsWith(u"NFe") ? r.id.mid(3) : r.id;
    r.assinada = Primeiro(raizNFe, kNsDSig, "Signature") != nullptr;
    r.xml = BytesDoNo(raizNFe);
    NFe& n = r.nfe;
    n.ide = Ide(Primeiro(inf, "ide"));
    n.emit = Emit(Primeiro(inf, "emit"));
    if (xmlNodePtr d = Primeiro(inf, "dest"))
        n.dest = Dest(d);
    if (xmlNodePtr e = Primeiro(inf, "entrega"))
        n.entrega = Local(e);
    for (xmlNodePtr a : Filhos(inf, "autXML"))
        n.autXML << (T(a, "CNPJ").isEmpty() ? T(a, "CPF") : T(a, "CNPJ"));
    for (xmlNodePtr det : Filhos(inf, "det"))
        n.det << Item(det);
    Totais(Primeiro(inf, "total"), n);
    Transp(Primeiro(inf, "transp"), n);
    if (xmlNodePtr c = Primeiro(inf, "cobr"))
        n.cobr = Cobr(c);
    Pag(Primeiro(inf, "pag"), n);
    if (xmlNodePtr a = Primeiro(inf, "infAdic")) {
        n.infAdFisco = T(a, "infAdFisco");
        // Kept as the file has it: its ";" line breaks and its blanks.
        n.infCpl = T(a, "infCpl");
        n.infCplPorLinhas = true;
    }
    if (xmlNodePtr t = Primeiro(inf, "infRespTec"))
        n.infRespTec = ResponsavelTecnico{T(t, "CNPJ"), T(t, "xContato"), T(t, "email"), T(t, "fone")};
    return r;
}

NFeLida LeNFe(const QByteArray& bytes, const OpcoesLeituraNFe& opcoes) {
    DocumentoXml doc = DocumentoXml::le(bytes, TipoXml::ArquivoNFe);
    xmlNodePtr raiz = doc.raiz();
    const bool proc = EhElemento(raiz, kNsNFe, "nfeProc");
    if (!proc && !EhElemento(raiz, kNsNFe, "NFe"))
        NaoENFe(QStringLiteral("raiz ") + NomeLocal(raiz));
    xmlNodePtr nfe = proc ? Primeiro(raiz, kNsNFe, "NFe") : raiz;
    if (!nfe)
        NaoENFe(QStringLiteral("nfeProc sem NFe"));
    // The layout first: a document of another version is no NF-e of this one, whatever its schema says.
    const QString versao = ValorAtributo(Primeiro(nfe, kNsNFe, "infNFe"), "versao");
    if (!VersaoAceita(versao, opcoes.leiaute310))
        NaoENFe(QStringLiteral("versão ") + versao);
    if (opcoes.validaEsquema && versao == u"4.00") {
        // The wrapper has a version attribute of its own, apart from that of `infNFe`, and both
        // must be 4.00 before the ProcNFe schema is applied.
        if (proc && ValorAtributo(raiz, "versao") != u"4.00")
            NaoENFe(QStringLiteral("nfeProc versão ") + ValorAtributo(raiz, "versao"));
        const bool assinada = Primeiro(nfe, kNsDSig, "Signature") != nullptr;
        // Checked on a copy, so on this path `doc` never holds the placeholder and the reader
        // below finds the document unsigned.
        if (proc && !assinada && opcoes.procSemAssinatura) {
            DocumentoXml copia = doc.copia();
            InserePlaceholderAssinatura(copia, ValorAtributo(Primeiro(nfe, kNsNFe, "infNFe"), "Id"));
            ValidaEsquema(copia, Esquema::ProcNFe);
        } else if (proc || assinada) {
            // The document is checked as it came, so an `nfeProc` without a signature is refused
            // here by its schema.
            ValidaEsquema(doc, proc ? Esquema::ProcNFe : Esquema::NFe);
        } else {
            // Not signed yet: the signature's place held, so that the rest must fit the layout. The
            // document is read first and the place taken out again before it is read.
            InserePlaceholderAssinatura(doc, ValorAtributo(Primeiro(nfe, kNsNFe, "infNFe"), "Id"));
            // Takes the placeholder out when the block ends, also when ValidaEsquema throws. Left
            // in place, it would make `assinada` true and would appear in the `xml` bytes. The
            // node is unlinked before it is freed, because xmlFreeNode leaves the neighbours'
            // links as they are and the tree would point at freed memory.
            struct Retira {
                xmlNodePtr lugar;
                ~Retira() {
                    xmlUnlinkNode(lugar);
                    xmlFreeNode(lugar);
                }
            } retira{Primeiro(nfe, kNsDSig, "Signature")};
            ValidaEsquema(doc, Esquema::NFe);
        }
    }
    NFeLida r = LeNFe(nfe, opcoes.leiaute310);
    // `infProt` sits deeper, inside `protNFe`, hence the search among descendants. A bare `NFe`,
    // or an `nfeProc` without that element, leaves `protocolo` empty.
    if (xmlNodePtr prot = proc ? Descendente(raiz, kNsNFe, "infProt") : nullptr)
        r.protocolo = ProtocoloLido{T(prot, "nProt"), T(prot, "cStat"), T(prot, "xMotivo"), T(prot, "chNFe"),
                                    DataHora(prot, "dhRecbto")};
    return r;
}

} // namespace tulvar::fiscal
