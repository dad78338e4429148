/*
 * Turns the XML of an NF-e into the plain structure the DANFE is drawn from. LeDadosDanfe finds
 * the infNFe group, then hands its child groups to the helpers above it, which fill their part of
 * one DadosDanfe. Groups missing from the document leave their texts empty and their lists without
 * entries; a document with no infNFe is refused. Nothing is formatted here, so numbers, dates and
 * keys still need the DANFE's own formatting.
 */
#include "nfe/DadosDanfe.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Xml.h"

namespace tulvar::nfe {

using namespace tulvar::fiscal;

namespace {

Decimal Valor(xmlNodePtr pai, const char* caminho) {
    return DecimalDe(pai, caminho);
}

// Keeps an absent amount apart from a zero one: the DANFE leaves the first blank and prints the
// second.
std::optional<Decimal> ValorOpcional(xmlNodePtr pai, const char* caminho) {
    return DecimalOpcionalDe(pai, caminho);
}

// Absent or unreadable text gives an invalid QDateTime, which the DANFE prints as blank. An offset
// such as -03:00 stays with the value, so the hour prints as the document wrote it.
QDateTime DataHora(const QString& t) {
    return t.isEmpty() ? QDateTime() : QDateTime::fromString(t, Qt::ISODate);
}

// Takes the first filled identifier in the order CNPJ, CPF, foreign id; a null node or a party
// with none of them gives an empty text.
QString Documento(xmlNodePtr no) {
    if (!no)
        return {};
    for (const char* campo : {"CNPJ", "CPF", "idEstrangeiro"}) {
        const QString t = TextoDe(no, campo);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

EnderecoDanfe Endereco(xmlNodePtr e) {
    EnderecoDanfe d;
    d.logradouro = TextoDe(e, "xLgr");
    d.numero = TextoDe(e, "nro");
    d.complemento = TextoDe(e, "xCpl");
    d.bairro = TextoDe(e, "xBairro");
    d.municipio = TextoDe(e, "xMun");
    d.uf = TextoDe(e, "UF");
    d.cep = TextoDe(e, "CEP");
    d.fone = TextoDe(e, "fone");
    return d;
}

// The item's ICMS group: its origin and CST, or CSOSN under Simples Nacional.
void IcmsDoItem(xmlNodePtr imposto, ItemDanfe& item) {
    xmlNodePtr icms = Primeiro(imposto, "ICMS");
    // The group's name changes with the tax situation (ICMS00, ICMSSN102 and so on), so the first
    // element child is taken whatever its name. The loop steps over whitespace text nodes, which
    // libxml2 also lists as children.
    xmlNodePtr grupo = icms ? icms->children : nullptr;
    while (grupo && grupo->type != XML_ELEMENT_NODE)
        grupo = grupo->next;
    if (!grupo)
        return;
    const QString cst = TextoDe(grupo, "CST");
    // Origin and code are joined as printed: origin 0 with CST 00 gives "000", origin 0 with CSOSN
    // 102 gives "0102".
    item.cst = TextoDe(grupo, "orig") + (cst.isEmpty() ? TextoDe(grupo, "CSOSN") : cst);
    item.baseIcms = Valor(grupo, "vBC");
    item.valorIcms = Valor(grupo, "vICMS");
    item.aliquotaIcms = Valor(grupo, "pICMS");
}

ItemDanfe Item(xmlNodePtr det) {
    ItemDanfe item;
    xmlNodePtr prod = Primeiro(det, "prod");
    item.codigo = TextoDe(prod, "cProd");
    item.descricao = TextoDe(prod, "xProd");
    item.ncm = TextoDe(prod, "NCM");
    item.cfop = TextoDe(prod, "CFOP");
    item.unidade = TextoDe(prod, "uCom");
    item.quantidade = Valor(prod, "qCom");
    item.valorUnitario = Valor(prod, "vUnCom");
    item.valorTotal = Valor(prod, "vProd");
    xmlNodePtr imposto = Primeiro(det, "imposto");
    IcmsDoItem(imposto, item);
    xmlNodePtr ipi = Primeiro(imposto, "IPI");
    // Amount and rate sit in IPITrib; an item not taxed by IPI carries IPINT instead, and ipiTrib
    // is then null.
    xmlNodePtr ipiTrib = ipi ? Primeiro(ipi, "IPITrib") : nullptr;
    item.valorIpi = Valor(ipiTrib, "vIPI");
    item.aliquotaIpi = Valor(ipiTrib, "pIPI");
    item.servico = Primeiro(imposto, "ISSQN") != nullptr;
    return item;
}

void Transporte(xmlNodePtr transp, DadosDanfe& d) {
    d.modFrete = TextoDe(transp, "modFrete");
    if (xmlNodePtr t = Primeiro(transp, "transporta")) {
        d.transpNome = TextoDe(t, "xNome");
        d.transpDocumento = Documento(t);
        d.transpIE = TextoDe(t, "IE");
        d.transpEndereco = TextoDe(t, "xEnder");
        d.transpMunicipio = TextoDe(t, "xMun");
        d.transpUF = TextoDe(t, "UF");
    }
    if (xmlNodePtr v = Primeiro(transp, "veicTransp")) {
        d.placa = TextoDe(v, "placa");
        d.placaUF = TextoDe(v, "UF");
    }
    // One entry per vol group, in document order. The list may stay empty; the DANFE then draws
    // one blank row.
    for (xmlNodePtr vol : Filhos(transp, "vol")) {
        VolumeDanfe v;
        v.quantidade = TextoDe(vol, "qVol");
        v.especie = TextoDe(vol, "esp");
        v.marca = TextoDe(vol, "marca");
        v.numeracao = TextoDe(vol, "nVol");
        v.pesoLiquido = ValorOpcional(vol, "pesoL");
        v.pesoBruto = ValorOpcional(vol, "pesoB");
        d.volumes.append(v);
    }
}

void Cobranca(xmlNodePtr cobr, DadosDanfe& d) {
    // Leaving here keeps nFat and the instalments empty, which is what makes RelatorioDanfe skip
    // the invoice band.
    if (!cobr)
        return;
    if (xmlNodePtr fat = Primeiro(cobr, "fat")) {
        d.nFat = TextoDe(fat, "nFat");
        d.vOrig = ValorOpcional(fat, "vOrig");
        d.vDescFat = ValorOpcional(fat, "vDesc");
        d.vLiq = ValorOpcional(fat, "vLiq");
    }
    for (xmlNodePtr dup : Filhos(cobr, "dup"))
        d.duplicatas.append({TextoDe(dup, "nDup"), QDate::fromString(TextoDe(dup, "dVenc"), Qt::ISODate),
                             Valor(dup, "vDup")});
}

void Totais(xmlNodePtr total, DadosDanfe& d) {
    xmlNodePtr t = Primeiro(total, "ICMSTot");
    d.vBC = Valor(t, "vBC");
    d.vICMS = Valor(t, "vICMS");
    d.vBCST = Valor(t, "vBCST");
    d.vST = Valor(t, "vST");
    d.vProd = Valor(t, "vProd");
    d.vFrete = Valor(t, "vFrete");
    d.vSeg = Valor(t, "vSeg");
    d.vDesc = Valor(t, "vDesc");
    d.vII = Valor(t, "vII");
    d.vIPI = Valor(t, "vIPI");
    d.vOutro = Valor(t, "vOutro");
    d.vNF = Valor(t, "vNF");
    d.vTotTrib = Valor(t, "vTotTrib");
    d.vICMSUFRemet = Valor(t, "vICMSUFRemet");
    d.vFCPUFDest = Valor(t, "vFCPUFDest");
    d.vICMSUFDest = Valor(t, "vICMSUFDest");
    if (xmlNodePtr iss = Primeiro(total, "ISSQNtot")) {
        // This group also calls its base vBC; it goes to vBCISS so that it does not overwrite the
        // ICMS base read above.
        d.vServ = Valor(iss, "vServ");
        d.vBCISS = Valor(iss, "vBC");
        d.vISS = Valor(iss, "vISS");
    }
}

} // namespace

DadosDanfe LeDadosDanfe(const QByteArray& xml) {
    // Trimmed because an XML declaration must be the very first thing in the document; a leading
    // blank line would make the parser refuse it.
    const DocumentoXml doc = DocumentoXml::le(xml.trimmed());
    xmlNodePtr raiz = doc.raiz();
    // The document's root is either NFe itself or a wrapper that holds it.
    xmlNodePtr nfe = EhElemento(raiz, kNsNFe, "NFe") ? raiz : Primeiro(raiz, kNsNFe, "NFe");
    xmlNodePtr inf = nfe ? Primeiro(nfe, kNsNFe, "infNFe") : nullptr;
    if (!inf)
        throw Failure(QStringLiteral("O arquivo não contém uma NF-e"));
    DadosDanfe d;
    // The Id attribute is "NFe" followed by the 44 digits of the key; dropping three characters
    // leaves the key alone.
    d.chave = ValorAtributo(inf, "Id").mid(3);
    xmlNodePtr ide = Primeiro(inf, "ide");
    d.natOp = TextoDe(ide, "natOp");
    d.serie = TextoDe(ide, "serie");
    d.numero = TextoDe(ide, "nNF");
    d.tpNF = TextoDe(ide, "tpNF");
    d.tpAmb = TextoDe(ide, "tpAmb");
    d.tpEmis = TextoDe(ide, "tpEmis");
    d.dhEmi = DataHora(TextoDe(ide, "dhEmi"));
    d.dhSaiEnt = DataHora(TextoDe(ide, "dhSaiEnt"));
    d.dhCont = DataHora(TextoDe(ide, "dhCont"));
    d.xJust = TextoDe(ide, "xJust");

    xmlNodePtr emit = Primeiro(inf, "emit");
    d.emitNome = TextoDe(emit, "xNome");
    d.emitFantasia = TextoDe(emit, "xFant");
    d.emitDocumento = Documento(emit);
    d.emitIE = TextoDe(emit, "IE");
    d.emitIEST = TextoDe(emit, "IEST");
    d.emitIM = TextoDe(emit, "IM");
    d.emitEndereco = Endereco(Primeiro(emit, "enderEmit"));

    if (xmlNodePtr dest = Primeiro(inf, "dest")) {
        d.destNome = TextoDe(dest, "xNome");
        d.destDocumento = Documento(dest);
        d.destIE = TextoDe(dest, "IE");
        d.destEndereco = Endereco(Primeiro(dest, "enderDest"));
    }
    for (xmlNodePtr det : Filhos(inf, "det"))
        d.itens.append(Item(det));
    Totais(Primeiro(inf, "total"), d);
    Transporte(Primeiro(inf, "transp"), d);
    Cobranca(Primeiro(inf, "cobr"), d);
    if (xmlNodePtr adic = Primeiro(inf, "infAdic")) {
        d.infAdFisco = TextoDe(adic, "infAdFisco");
        const QString cpl = TextoDe(adic, "infCpl");
        // Splitting an empty text would give one empty entry, and so a blank line on the DANFE.
        // "a;b" gives two lines.
        if (!cpl.isEmpty())
            d.infCpl = cpl.split(QLatin1Char(';'));
    }
    // Searched from the root because the protocol stands beside the NFe element, not inside
    // infNFe. A note without it keeps protocolo empty.
    if (xmlNodePtr prot = Descendente(raiz, kNsNFe, "infProt")) {
        d.protocolo = TextoDe(prot, "nProt");
        d.dhRecbto = DataHora(TextoDe(prot, "dhRecbto"));
    }
    return d;
}

} // namespace tulvar::nfe
