/*
 * Turns the XML of a SAT coupon or an NFC-e into plain structs for the receipts, and formats keys,
 * dates and values for paper. LeCFe and LeNFCe parse the bytes, look for the information element,
 * refuse a document without its Id, and then fill their struct through the small readers above
 * them. An empty number reads as zero, as no value or as a given default, while one that does not
 * parse raises TXmlIlegivel. ConfereXmlAutorizado runs the same parse on its own and turns that
 * error into a message naming the sale. No state is kept between calls.
 */
#include "printing/DocumentoFiscalImpresso.h"

#include "platform/core/Format.h"
#include "platform/fiscal/Xml.h"

#include <QDateTime>

#include <algorithm>

namespace tulvar::printing {

using namespace tulvar::fiscal;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A number the document carries: empty is zero, anything else must read.
Decimal Numero(xmlNodePtr pai, const char* caminho) {
    // Trimmed first, so a value made of blanks counts as empty and gives zero instead of an error.
    const QString t = TextoDe(pai, caminho).trimmed();
    if (t.isEmpty())
        return {};
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d)
        throw TXmlIlegivel(S("o valor \"%1\" de %2 não é um número.").arg(t, QString::fromLatin1(caminho)));
    return *d;
}

// A whole number the document carries (an item's number, the emission type): it must read, else
// the document is not printed; `vazio` stands for an empty or absent one.
int Inteiro(const QString& texto, const char* campo, int vazio) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return vazio;
    bool ok = false;
    // toInt takes the whole text or nothing: "12a" and a number beyond the range of int both leave
    // `ok` false and stop the reading.
    const int v = t.toInt(&ok);
    if (!ok)
        throw TXmlIlegivel(S("o valor \"%1\" de %2 não é um número.").arg(t, QString::fromLatin1(campo)));
    return v;
}

// Keeps "not stated" apart from a stated zero: an empty field gives nullopt, "0.00" gives a zero,
// and a malformed one still throws through Numero.
std::optional<Decimal> Opcional(xmlNodePtr pai, const char* caminho) {
    if (TextoDe(pai, caminho).trimmed().isEmpty())
        return std::nullopt;
    return Numero(pai, caminho);
}

// The parser's Failure becomes TXmlIlegivel, so a broken document and a wrong value reach the
// callers as one type; ConfereXmlAutorizado catches just that one.
DocumentoXml Le(const QByteArray& xml) {
    try {
        return DocumentoXml::le(xml);
    } catch (const Failure& f) {
        throw TXmlIlegivel(f.message());
    }
}

// "2026-12-15T10:30:00-03:00" as the moment it was written there: "15/12/2026 10:30:00".
QString DataHora(const QString& texto) {
    // The first 19 characters end at the seconds, so the offset ("-03:00") is cut and no
    // conversion to the station's time zone happens. A text that does not parse, an empty one
    // included, comes back as it was.
    const QDateTime d = QDateTime::fromString(texto.left(19), S("yyyy-MM-ddTHH:mm:ss"));
    return d.isValid() ? d.toString(S("dd/MM/yyyy HH:mm:ss")) : texto;
}

// Drops whatever stands before the first digit, so "CFe3526..." becomes "3526..."; an Id without
// digits ends up empty.
QString Chave(const QString& id) {
    QString c = id.trimmed();
    while (!c.isEmpty() && !c.front().isDigit())
        c.remove(0, 1);
    return c;
}

// Empty parts leave no stray separator. "Rua A", "10", "Sala 2", "Centro", "Campinas" and "SP"
// give "Rua A, 10 Sala 2 - Centro - Campinas - SP"; without the district, "Centro - " is simply
// missing.
QString Endereco(xmlNodePtr e) {
    if (!e)
        return {};
    QStringList partes;
    QString rua = TextoDe(e, "xLgr");
    if (!TextoDe(e, "nro").isEmpty())
        rua += S(", ") + TextoDe(e, "nro");
    if (!TextoDe(e, "xCpl").isEmpty())
        rua += S(" ") + TextoDe(e, "xCpl");
    for (const QString& p : {rua, TextoDe(e, "xBairro"), TextoDe(e, "xMun")})
        if (!p.trimmed().isEmpty())
            partes << p.trimmed();
    QString r = partes.join(S(" - "));
    if (!TextoDe(e, "UF").isEmpty())
        r += S(" - ") + TextoDe(e, "UF");
    return r;
}

// `endereco` is the name of the address element, not an address. An issuer without CNPJ has its
// CPF put in `cnpj`, so that field can hold 11 or 14 digits.
TEmitenteImpresso Emitente(xmlNodePtr emit, const char* endereco) {
    TEmitenteImpresso e;
    e.cnpj = TextoDe(emit, "CNPJ");
    if (e.cnpj.isEmpty())
        e.cnpj = TextoDe(emit, "CPF");
    e.ie = TextoDe(emit, "IE");
    e.im = TextoDe(emit, "IM");
    e.xNome = TextoDe(emit, "xNome");
    e.xFant = TextoDe(emit, "xFant");
    e.endereco = Endereco(Primeiro(emit, endereco));
    return e;
}

// Serves both kinds of document, so the fields are the union of the two layouts, and an amount
// left empty stays zero.
TItemImpressoFiscal Item(xmlNodePtr det) {
    TItemImpressoFiscal i;
    xmlNodePtr p = Primeiro(det, "prod");
    i.nItem = Inteiro(ValorAtributo(det, "nItem"), "nItem", 0);
    i.cProd = TextoDe(p, "cProd");
    i.cEAN = TextoDe(p, "cEAN");
    i.xProd = TextoDe(p, "xProd");
    i.uCom = TextoDe(p, "uCom");
    i.qCom = Numero(p, "qCom");
    i.vUnCom = Numero(p, "vUnCom");
    i.vProd = Numero(p, "vProd");
    i.vDesc = Numero(p, "vDesc");
    i.vOutro = Numero(p, "vOutro");
    i.vItem = Numero(p, "vItem");
    xmlNodePtr imposto = Primeiro(det, "imposto");
    // The SAT's field is tried first, then the NFC-e's. The test is on presence, not on the
    // amount, so a stated zero in the first one is kept and the second is not read.
    i.vTributos = Opcional(imposto, "vItem12741");
    if (!i.vTributos)
        i.vTributos = Opcional(imposto, "vTotTrib");
    return i;
}

// The two layouts name the same pair differently (cMP and vMP, tPag and vPag), hence the names as
// arguments. Payments keep the order of `nos`.
QList<TPagamentoImpresso> Pagamentos(const QList<xmlNodePtr>& nos, const char* codigo, const char* valor) {
    QList<TPagamentoImpresso> l;
    for (xmlNodePtr n : nos)
        l.append({TextoDe(n, codigo), Numero(n, valor)});
    return l;
}

} // namespace

QString MensagemXmlIlegivel(qint64 numero, const QString& motivo) {
    // The reason is filled in last, so a "%1" inside it is not taken for a place marker.
    return S("Não foi possível ler o XML autorizado da venda %1: %2").arg(numero).arg(motivo);
}

// Checks that the bytes parse, not which document they hold; the wrong kind is refused later by
// LeCFe or LeNFCe. The empty case is tested first to give it a reason of its own.
void ConfereXmlAutorizado(qint64 numero, const QByteArray& xml) {
    try {
        if (xml.trimmed().isEmpty())
            throw TXmlIlegivel(S("o XML está vazio."));
        Le(xml);
    } catch (const TXmlIlegivel& e) {
        throw Failure(MensagemXmlIlegivel(numero, e.message()));
    }
}

TCFeImpresso LeCFe(const QByteArray& xml) {
    const DocumentoXml d = Le(xml);
    xmlNodePtr inf = Descendente(d.raiz(), "infCFe");
    if (!inf || ValorAtributo(inf, "Id").isEmpty())
        throw TXmlIlegivel(S("não é um CF-e SAT autorizado (falta infCFe com a chave)."));
    TCFeImpresso c;
    xmlNodePtr ide = Primeiro(inf, "ide");
    c.chave = Chave(ValorAtributo(inf, "Id"));
    c.chaveCancelada = Chave(ValorAtributo(inf, "chCanc"));
    c.nCFe = TextoDe(ide, "nCFe");
    c.nserieSAT = TextoDe(ide, "nserieSAT");
    // Date and time are each looked for in `ide` first and then directly under infCFe,
    // independently of one another.
    c.dEmi = TextoDe(ide, "dEmi").isEmpty() ? TextoDe(inf, "dEmi") : TextoDe(ide, "dEmi");
    c.hEmi = TextoDe(ide, "hEmi").isEmpty() ? TextoDe(inf, "hEmi") : TextoDe(ide, "hEmi");
    c.assinaturaQRCODE = TextoDe(ide, "assinaturaQRCODE");
    // Just "2" gives 2; any other text, an empty one too, counts as 1.
    c.tpAmb = TextoDe(ide, "tpAmb") == u"2" ? 2 : 1;
    c.emit = Emitente(Primeiro(inf, "emit"), "enderEmit");
    xmlNodePtr dest = Primeiro(inf, "dest");
    c.destDoc = TextoDe(dest, "CNPJ").isEmpty() ? TextoDe(dest, "CPF") : TextoDe(dest, "CNPJ");
    c.destNome = TextoDe(dest, "xNome");
    for (xmlNodePtr det : Filhos(inf, "det"))
        c.itens.append(Item(det));
    xmlNodePtr total = Primeiro(inf, "total");
    c.vProd = Numero(total, "ICMSTot/vProd");
    c.vDescItens = Numero(total, "ICMSTot/vDesc");
    c.vDescSubtot = Numero(total, "DescAcrEntr/vDescSubtot");
    c.vAcresSubtot = Numero(total, "DescAcrEntr/vAcresSubtot");
    // The text is kept beside the number because writing the number back could change its digits,
    // as "10.50" into "10.5", and the QR code needs them as written.
    c.vCFeTexto = TextoDe(total, "vCFe");
    c.vCFe = Numero(total, "vCFe");
    c.vLei12741 = Opcional(total, "vCFeLei12741");
    xmlNodePtr pgto = Primeiro(inf, "pgto");
    c.pagamentos = Pagamentos(Filhos(pgto, "MP"), "cMP", "vMP");
    c.vTroco = Numero(pgto, "vTroco");
    c.infCpl = TextoDe(inf, "infAdic/infCpl");
    return c;
}

TNFCeImpressa LeNFCe(const QByteArray& xml) {
    const DocumentoXml d = Le(xml);
    xmlNodePtr inf = Descendente(d.raiz(), "infNFe");
    if (!inf || ValorAtributo(inf, "Id").isEmpty())
        throw TXmlIlegivel(S("não é uma NFC-e (falta infNFe com a chave)."));
    TNFCeImpressa n;
    xmlNodePtr ide = Primeiro(inf, "ide");
    n.chave = Chave(ValorAtributo(inf, "Id"));
    n.nNF = TextoDe(ide, "nNF");
    n.serie = TextoDe(ide, "serie");
    n.dhEmi = DataHora(TextoDe(ide, "dhEmi"));
    n.tpAmb = TextoDe(ide, "tpAmb") == u"2" ? 2 : 1;
    // An empty emission type becomes 1, the same as the struct's default.
    n.tpEmis = Inteiro(TextoDe(ide, "tpEmis"), "tpEmis", 1);
    n.emit = Emitente(Primeiro(inf, "emit"), "enderEmit");
    xmlNodePtr dest = Primeiro(inf, "dest");
    // The loop does not stop at a hit: were several filled, the last in this order would win. With
    // none, type and document both stay empty.
    for (const char* tipo : {"CPF", "CNPJ", "idEstrangeiro"})
        if (!TextoDe(dest, tipo).isEmpty()) {
            // The QByteArray makes this a comparison of text; two `const char*` would compare
            // addresses.
            n.destTipo = tipo == QByteArray("idEstrangeiro") ? S("ID") : QString::fromLatin1(tipo);
            n.destDoc = TextoDe(dest, tipo);
        }
    n.destNome = TextoDe(dest, "xNome");
    for (xmlNodePtr det : Filhos(inf, "det"))
        n.itens.append(Item(det));
    xmlNodePtr tot = Descendente(Primeiro(inf, "total"), "ICMSTot");
    n.vProd = Numero(tot, "vProd");
    n.vDesc = Numero(tot, "vDesc");
    n.vOutro = Numero(tot, "vOutro");
    n.vNF = Numero(tot, "vNF");
    n.vTotTrib = Opcional(tot, "vTotTrib");
    xmlNodePtr pag = Primeiro(inf, "pag");
    n.pagamentos = Pagamentos(Filhos(pag, "detPag"), "tPag", "vPag");
    // Optional here, so a missing change differs from a change of zero; LeCFe reads its own as a
    // plain number.
    n.vTroco = Opcional(pag, "vTroco");
    n.infCpl = TextoDe(inf, "infAdic/infCpl");
    xmlNodePtr supl = Descendente(d.raiz(), "infNFeSupl");
    n.qrCode = TextoDe(supl, "qrCode").trimmed();
    n.urlChave = TextoDe(supl, "urlChave").trimmed();
    xmlNodePtr prot = Descendente(d.raiz(), "infProt");
    n.protocolo = TextoDe(prot, "nProt");
    n.dhRecbto = DataHora(TextoDe(prot, "dhRecbto"));
    return n;
}

// Goes by length alone, 11 or 14 characters; the digits themselves are not checked.
QString CpfCnpjFormatado(const QString& d) {
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    return d;
}

// A key of 44 digits gives 11 groups and 54 characters with the spaces; at other lengths the last
// group may be shorter.
QString ChaveEmGrupos(const QString& chave) {
    QStringList g;
    for (int i = 0; i < chave.size(); i += 4)
        g << chave.mid(i, 4);
    return g.join(u' ');
}

QString DataSat(const QString& dEmi) {
    // The whole text must fit the pattern: "20261215" gives "15/12/2026", anything else is printed
    // as it came.
    const QDate d = QDate::fromString(dEmi, S("yyyyMMdd"));
    return d.isValid() ? d.toString(S("dd/MM/yyyy")) : dEmi;
}

QString HoraSat(const QString& hEmi) {
    const QTime t = QTime::fromString(hEmi, S("HHmmss"));
    return t.isValid() ? t.toString(S("HH:mm:ss")) : hEmi;
}

QString ValorFiscal(const Decimal& v, int minimo) {
    // Trailing zeros go first, then `minimo` puts back what is required: with 2, "2.0000" prints
    // as "2,00" and "10.5550" as "10,555". The places are never fewer than the scale, so the
    // rounding mode has nothing to cut.
    const Decimal n = v.normalized();
    return formatDecimalPlain(n, std::max(minimo, n.scale()), Rounding::HalfEven);
}

} // namespace tulvar::printing
