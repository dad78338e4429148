#include "platform/fiscal/LeituraNFe.h"

#include "platform/core/Failure.h"

namespace tulvar::fiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

[[noreturn]] void Ausente(const char* campo) {
    throw Failure(S("O XML da NF-e não traz o campo ") + S(campo) + S("."));
}

// An amount of the document; absent reads as zero unless required, text that is no number is
// refused (never read as 0).
Decimal Valor(xmlNodePtr pai, const char* caminho, bool obrigatorio = false) {
    const QString t = TextoDe(pai, caminho).trimmed();
    if (t.isEmpty()) {
        if (obrigatorio)
            Ausente(caminho);
        return Decimal();
    }
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d)
        throw Failure(S("Valor inválido no XML da NF-e: ") + S(caminho) + S(" = ") + t.left(40));
    return *d;
}

std::optional<Decimal> ValorOpcional(xmlNodePtr pai, const char* caminho) {
    if (TextoDe(pai, caminho).trimmed().isEmpty())
        return std::nullopt;
    return Valor(pai, caminho);
}

int Inteiro(xmlNodePtr pai, const char* caminho, int padrao) {
    return int(InteiroDe(pai, caminho, false).value_or(padrao));
}

QString Obrigatorio(xmlNodePtr pai, const char* caminho) {
    const QString t = TextoDe(pai, caminho).trimmed();
    if (t.isEmpty())
        Ausente(caminho);
    return t;
}

// "2026-12-19T10:00:00-03:00" (4.00) or "2026-12-19" (3.10, at midnight); the date is the
// issuer's, as written.
QDateTime DataHora(const QString& t) {
    if (t.isEmpty())
        return {};
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            throw Failure(S("Data inválida no XML da NF-e: ") + t.left(40));
        return QDateTime(d, QTime(0, 0));
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        throw Failure(S("Data inválida no XML da NF-e: ") + t.left(40));
    return dt;
}

QDateTime DataHoraDe(xmlNodePtr ide, const char* comHora, const char* soData) {
    const QString t = TextoDe(ide, comHora).trimmed();
    return DataHora(t.isEmpty() ? TextoDe(ide, soData).trimmed() : t);
}

// The first element inside `pai` (the ICMS00, PISAliq… group that carries the item's tax).
xmlNodePtr PrimeiroElemento(xmlNodePtr pai) {
    for (xmlNodePtr n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            return n;
    return nullptr;
}

EnderecoNFe Endereco(xmlNodePtr e) {
    EnderecoNFe a;
    a.xLgr = TextoDe(e, "xLgr");
    a.nro = TextoDe(e, "nro");
    a.xCpl = TextoDe(e, "xCpl");
    a.xBairro = TextoDe(e, "xBairro");
    a.cMun = TextoDe(e, "cMun");
    a.xMun = TextoDe(e, "xMun");
    a.UF = TextoDe(e, "UF");
    a.CEP = TextoDe(e, "CEP");
    a.cPais = TextoDe(e, "cPais");
    a.xPais = TextoDe(e, "xPais");
    a.fone = TextoDe(e, "fone");
    return a;
}

void Ide(xmlNodePtr e, IdeNFe& i) {
    if (!e)
        Ausente("ide");
    i.cUF = Inteiro(e, "cUF", 0);
    i.cNF = TextoDe(e, "cNF");
    i.natOp = TextoDe(e, "natOp");
    i.mod = Inteiro(e, "mod", 55);
    i.serie = Inteiro(e, "serie", 0);
    i.nNF = *InteiroDe(e, "nNF");
    i.dhEmi = DataHoraDe(e, "dhEmi", "dEmi");
    if (!i.dhEmi.isValid())
        Ausente("dhEmi");
    i.dhSaiEnt = DataHoraDe(e, "dhSaiEnt", "dSaiEnt");
    i.tpNF = Inteiro(e, "tpNF", 1);
    i.idDest = Inteiro(e, "idDest", 1);
    i.cMunFG = TextoDe(e, "cMunFG");
    i.tpImp = Inteiro(e, "tpImp", 1);
    i.tpEmis = Inteiro(e, "tpEmis", 1);
    i.tpAmb = Inteiro(e, "tpAmb", 1);
    i.finNFe = Inteiro(e, "finNFe", 1);
    i.indFinal = Inteiro(e, "indFinal", 0);
    i.indPres = Inteiro(e, "indPres", 0);
    i.procEmi = Inteiro(e, "procEmi", 0);
    i.verProc = TextoDe(e, "verProc");
    i.dhCont = DataHora(TextoDe(e, "dhCont").trimmed());
    i.xJust = TextoDe(e, "xJust");
    i.indPag = Inteiro(e, "indPag", -1);
    for (xmlNodePtr ref : Filhos(e, "NFref")) {
        ReferenciaNFe r;
        r.refNFe = TextoDe(ref, "refNFe");
        if (xmlNodePtr ecf = Primeiro(ref, "refECF")) {
            r.modECF = TextoDe(ecf, "mod");
            r.nECF = InteiroDe(ecf, "nECF", false).value_or(0);
            r.nCOO = InteiroDe(ecf, "nCOO", false).value_or(0);
        }
        i.NFref << r;
    }
}

void Emitente(xmlNodePtr e, EmitenteNFe& m) {
    if (!e)
        Ausente("emit");
    m.CNPJ = TextoDe(e, "CNPJ").trimmed();
    m.CPF = TextoDe(e, "CPF").trimmed();
    if (m.CNPJ.isEmpty() && m.CPF.isEmpty())
        Ausente("emit/CNPJ");
    m.xNome = TextoDe(e, "xNome");
    m.xFant = TextoDe(e, "xFant");
    m.enderEmit = Endereco(Primeiro(e, "enderEmit"));
    m.IE = TextoDe(e, "IE");
    m.IEST = TextoDe(e, "IEST");
    m.IM = TextoDe(e, "IM");
    m.CNAE = TextoDe(e, "CNAE");
    m.CRT = Inteiro(e, "CRT", 3);
}

DestinatarioNFe Destinatario(xmlNodePtr e) {
    DestinatarioNFe d;
    d.CNPJ = TextoDe(e, "CNPJ").trimmed();
    d.CPF = TextoDe(e, "CPF").trimmed();
    d.exterior = Primeiro(e, "idEstrangeiro") != nullptr;
    d.idEstrangeiro = TextoDe(e, "idEstrangeiro");
    d.xNome = TextoDe(e, "xNome");
    if (xmlNodePtr a = Primeiro(e, "enderDest"))
        d.enderDest = Endereco(a);
    d.indIEDest = Inteiro(e, "indIEDest", 9);
    d.IE = TextoDe(e, "IE");
    d.email = TextoDe(e, "email");
    return d;
}

IcmsItem Icms(xmlNodePtr g) {
    IcmsItem i;
    i.orig = Inteiro(g, "orig", 0);
    i.CST = TextoDe(g, "CST").trimmed();
    i.CSOSN = TextoDe(g, "CSOSN").trimmed();
    i.modBC = Inteiro(g, "modBC", 3);
    i.pRedBC = Valor(g, "pRedBC");
    i.vBC = Valor(g, "vBC");
    i.pICMS = Valor(g, "pICMS");
    i.vICMS = Valor(g, "vICMS");
    i.vICMSOp = Valor(g, "vICMSOp");
    i.pDif = Valor(g, "pDif");
    i.vICMSDif = Valor(g, "vICMSDif");
    i.modBCST = Inteiro(g, "modBCST", 4);
    i.pMVAST = Valor(g, "pMVAST");
    i.pRedBCST = Valor(g, "pRedBCST");
    i.vBCST = Valor(g, "vBCST");
    i.pICMSST = Valor(g, "pICMSST");
    i.vICMSST = Valor(g, "vICMSST");
    i.vBCSTRet = Valor(g, "vBCSTRet");
    i.vICMSSTRet = Valor(g, "vICMSSTRet");
    i.pCredSN = Valor(g, "pCredSN");
    i.vCredICMSSN = Valor(g, "vCredICMSSN");
    return i;
}

IpiItem Ipi(xmlNodePtr ipi) {
    IpiItem i;
    i.cEnq = TextoDe(ipi, "cEnq");
    xmlNodePtr g = Primeiro(ipi, "IPITrib");
    if (!g)
        g = Primeiro(ipi, "IPINT");
    i.CST = TextoDe(g, "CST").trimmed();
    i.porQuantidade = Primeiro(g, "qUnid") != nullptr;
    i.vBC = Valor(g, "vBC");
    i.pIPI = Valor(g, "pIPI");
    i.qUnid = Valor(g, "qUnid");
    i.vUnid = Valor(g, "vUnid");
    i.vIPI = Valor(g, "vIPI");
    return i;
}

// PIS or COFINS: the group inside carries the CST, the base and the rate (by value or by
// quantity) and the amount, under the tax's own names.
PisCofinsItem PisCofins(xmlNodePtr grupo, const char* aliquota, const char* valor) {
    xmlNodePtr g = PrimeiroElemento(grupo);
    PisCofinsItem p;
    p.CST = TextoDe(g, "CST").trimmed();
    const bool porQuantidade = Primeiro(g, "qBCProd") != nullptr;
    p.vBC = Valor(g, porQuantidade ? "qBCProd" : "vBC");
    p.aliquota = Valor(g, porQuantidade ? "vAliqProd" : aliquota);
    p.valor = Valor(g, valor);
    return p;
}

ItemNFe Item(xmlNodePtr det) {
    ItemNFe it;
    xmlNodePtr p = Primeiro(det, "prod");
    if (!p)
        Ausente("det/prod");
    it.cProd = Obrigatorio(p, "cProd");
    it.cEAN = TextoDe(p, "cEAN");
    it.xProd = Obrigatorio(p, "xProd");
    it.NCM = TextoDe(p, "NCM");
    it.CEST = TextoDe(p, "CEST");
    it.EXTIPI = TextoDe(p, "EXTIPI");
    it.CFOP = TextoDe(p, "CFOP");
    it.uCom = Obrigatorio(p, "uCom");
    it.qCom = Valor(p, "qCom", true);
    it.vUnCom = Valor(p, "vUnCom", true);
    it.vProd = Valor(p, "vProd", true);
    it.cEANTrib = TextoDe(p, "cEANTrib");
    it.uTrib = Obrigatorio(p, "uTrib");
    it.qTrib = Valor(p, "qTrib", true);
    it.vUnTrib = Valor(p, "vUnTrib", true);
    it.vFrete = Valor(p, "vFrete");
    it.vSeg = Valor(p, "vSeg");
    it.vDesc = Valor(p, "vDesc");
    it.vOutro = Valor(p, "vOutro");
    it.indTot = Inteiro(p, "indTot", 1);
    it.xPed = TextoDe(p, "xPed");
    it.nItemPed = TextoDe(p, "nItemPed");
    if (xmlNodePtr c = Primeiro(p, "comb"))
        it.comb = CombustivelItem{TextoDe(c, "cProdANP"), TextoDe(c, "descANP"), TextoDe(c, "UFCons")};
    xmlNodePtr imp = Primeiro(det, "imposto");
    it.vTotTrib = ValorOpcional(imp, "vTotTrib");
    if (xmlNodePtr icms = PrimeiroElemento(Primeiro(imp, "ICMS")))
        it.icms = Icms(icms);
    if (xmlNodePtr ipi = Primeiro(imp, "IPI"))
        it.ipi = Ipi(ipi);
    if (xmlNodePtr iss = Primeiro(imp, "ISSQN")) {
        IssqnItem s;
        s.vBC = Valor(iss, "vBC");
        s.vAliq = Valor(iss, "vAliq");
        s.vISSQN = Valor(iss, "vISSQN");
        s.cMunFG = TextoDe(iss, "cMunFG");
        s.cListServ = TextoDe(iss, "cListServ");
        it.issqn = s;
    }
    if (xmlNodePtr pis = Primeiro(imp, "PIS"))
        it.pis = PisCofins(pis, "pPIS", "vPIS");
    if (xmlNodePtr cofins = Primeiro(imp, "COFINS"))
        it.cofins = PisCofins(cofins, "pCOFINS", "vCOFINS");
    it.infAdProd = TextoDe(det, "infAdProd");
    return it;
}

void Totais(xmlNodePtr total, TotaisNFe& t) {
    xmlNodePtr e = Primeiro(total, "ICMSTot");
    if (!e)
        Ausente("total/ICMSTot");
    t.vBC = Valor(e, "vBC");
    t.vICMS = Valor(e, "vICMS");
    t.vICMSDeson = Valor(e, "vICMSDeson");
    t.vFCP = Valor(e, "vFCP");
    t.vBCST = Valor(e, "vBCST");
    t.vST = Valor(e, "vST");
    t.vFCPST = Valor(e, "vFCPST");
    t.vFCPSTRet = Valor(e, "vFCPSTRet");
    t.vProd = Valor(e, "vProd");
    t.vFrete = Valor(e, "vFrete");
    t.vSeg = Valor(e, "vSeg");
    t.vDesc = Valor(e, "vDesc");
    t.vII = Valor(e, "vII");
    t.vIPI = Valor(e, "vIPI");
    t.vIPIDevol = Valor(e, "vIPIDevol");
    t.vPIS = Valor(e, "vPIS");
    t.vCOFINS = Valor(e, "vCOFINS");
    t.vOutro = Valor(e, "vOutro");
    t.vNF = Valor(e, "vNF", true);
    t.vTotTrib = ValorOpcional(e, "vTotTrib");
    t.vFCPUFDest = ValorOpcional(e, "vFCPUFDest");
    t.vICMSUFDest = ValorOpcional(e, "vICMSUFDest");
    t.vICMSUFRemet = ValorOpcional(e, "vICMSUFRemet");
}

void Transporte(xmlNodePtr e, NFe& n) {
    if (!e)
        return;
    n.modFrete = Inteiro(e, "modFrete", 9);
    if (xmlNodePtr t = Primeiro(e, "transporta"))
        n.transporta =
            TransportadorNFe{TextoDe(t, "CNPJ"),   TextoDe(t, "CPF"),  TextoDe(t, "xNome"), TextoDe(t, "IE"),
                             TextoDe(t, "xEnder"), TextoDe(t, "xMun"), TextoDe(t, "UF")};
    if (xmlNodePtr v = Primeiro(e, "veicTransp"))
        n.veicTransp = VeiculoNFe{TextoDe(v, "placa"), TextoDe(v, "UF"), TextoDe(v, "RNTC")};
    for (xmlNodePtr v : Filhos(e, "vol"))
        n.vol << VolumeNFe{InteiroDe(v, "qVol", false), TextoDe(v, "esp"),         TextoDe(v, "marca"),
                           TextoDe(v, "nVol"),          ValorOpcional(v, "pesoL"), ValorOpcional(v, "pesoB")};
}

void Cobranca(xmlNodePtr e, NFe& n) {
    if (!e)
        return;
    CobrancaNFe c;
    if (xmlNodePtr f = Primeiro(e, "fat"))
        c.fat = FaturaNFe{TextoDe(f, "nFat"), Valor(f, "vOrig"), Valor(f, "vDesc"), Valor(f, "vLiq")};
    for (xmlNodePtr d : Filhos(e, "dup"))
        c.dup << DuplicataNFe{TextoDe(d, "nDup"),
                              QDate::fromString(TextoDe(d, "dVenc").trimmed(), Qt::ISODate),
                              Valor(d, "vDup")};
    n.cobr = c;
}

// 4.00: one `detPag` per payment; 3.10: the payment itself in `pag` (NFC-e only).
void Pagamentos(xmlNodePtr pag, NFe& n) {
    if (!pag)
        return;
    QList<xmlNodePtr> detalhes = Filhos(pag, "detPag");
    if (detalhes.isEmpty())
        detalhes << pag;
    for (xmlNodePtr d : detalhes)
        n.pag << PagamentoNFe{Inteiro(d, "indPag", -1), TextoDe(d, "tPag"), TextoDe(d, "xPag"),
                              Valor(d, "vPag")};
    n.vTroco = ValorOpcional(pag, "vTroco");
}

} // namespace

NFeLida LeNFe(const QByteArray& bytes) {
    const DocumentoXml doc = DocumentoXml::le(bytes, TipoXml::DocumentoRecebido);
    xmlNodePtr raiz = doc.raiz();
    xmlNodePtr nfe = nullptr;
    if (EhElemento(raiz, kNsNFe, "NFe"))
        nfe = raiz;
    else if (EhElemento(raiz, kNsNFe, "nfeProc"))
        nfe = Primeiro(raiz, kNsNFe, "NFe");
    xmlNodePtr inf = nfe ? Primeiro(nfe, kNsNFe, "infNFe") : nullptr;
    if (!inf)
        throw Failure(S("O arquivo não contém uma NF-e."));

    NFeLida l;
    l.versao = ValorAtributo(inf, "versao");
    l.chave = ValorAtributo(inf, "Id").mid(3);
    NFe& n = l.nfe;
    Ide(Primeiro(inf, "ide"), n.ide);
    Emitente(Primeiro(inf, "emit"), n.emit);
    if (xmlNodePtr dest = Primeiro(inf, "dest"))
        n.dest = Destinatario(dest);
    if (xmlNodePtr e = Primeiro(inf, "entrega"))
        n.entrega = LocalNFe{TextoDe(e, "CNPJ"), TextoDe(e, "CPF"), TextoDe(e, "xNome"), Endereco(e)};
    for (xmlNodePtr a : Filhos(inf, "autXML")) {
        const QString d = TextoDe(a, "CNPJ");
        n.autXML << (d.isEmpty() ? TextoDe(a, "CPF") : d);
    }
    const QList<xmlNodePtr> itens = Filhos(inf, "det");
    if (itens.isEmpty())
        Ausente("det");
    for (xmlNodePtr det : itens)
        n.det << Item(det);
    xmlNodePtr total = Primeiro(inf, "total");
    Totais(total, n.total);
    if (xmlNodePtr iss = Primeiro(total, "ISSQNtot"))
        n.ISSQNtot = IssqnTotNFe{
            Valor(iss, "vServ"),   Valor(iss, "vBC"),
            Valor(iss, "vISS"),    Valor(iss, "vPIS"),
            Valor(iss, "vCOFINS"), QDate::fromString(TextoDe(iss, "dCompet").trimmed(), Qt::ISODate)};
    Transporte(Primeiro(inf, "transp"), n);
    Cobranca(Primeiro(inf, "cobr"), n);
    Pagamentos(Primeiro(inf, "pag"), n);
    if (xmlNodePtr adic = Primeiro(inf, "infAdic")) {
        n.infAdFisco = TextoDe(adic, "infAdFisco");
        n.infCpl = TextoDe(adic, "infCpl");
    }
    if (xmlNodePtr prot = Descendente(raiz, kNsNFe, "infProt")) {
        l.nProt = TextoDe(prot, "nProt");
        l.cStat = TextoDe(prot, "cStat");
        l.dhRecbto = DataHora(TextoDe(prot, "dhRecbto").trimmed());
    }
    return l;
}

} // namespace tulvar::fiscal
