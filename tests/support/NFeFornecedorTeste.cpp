/*
 * Builds a supplier's invoice in memory, serialises it and puts it on disk for an import to read.
 * The document starts as a filled-in structure whose totals and first payment derive from its
 * items, so a test that edits the items must sum again before serialising. The older layout is
 * made by editing the XML tree that the current writer produced, and the authorisation wrapper is
 * then joined on as text. The import's settings row is prepared separately, through the database.
 */
#include "tests/support/NFeFornecedorTeste.h"

#include "platform/fiscal/Xml.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <stdexcept>

namespace tulvar::test {

using namespace tulvar::fiscal;

namespace {

// The element of that name among `pai`'s children, or nullptr.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    return Primeiro(pai, nome);
}

// Changes the node in place, so it keeps its position among its siblings. A null node is ignored,
// which lets callers pass the result of a search for an optional element.
void Renomeia(xmlNodePtr no, const char* nome, const QString& texto) {
    if (!no)
        return;
    xmlNodeSetName(no, reinterpret_cast<const xmlChar*>(nome));
    xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(texto.toUtf8().constData()));
}

void Remove(xmlNodePtr no) {
    if (!no)
        return;
    // Freeing alone would leave the parent and siblings pointing at released memory, so the node
    // is unlinked first.
    xmlUnlinkNode(no);
    xmlFreeNode(no);
}

} // namespace

ItemNFe ItemFornecedorTeste(const QString& cProd, const QString& xProd, const Decimal& qtd,
                            const Decimal& unitario) {
    ItemNFe it;
    it.cProd = cProd;
    it.xProd = xProd;
    it.NCM = QStringLiteral("21069090");
    it.CFOP = QStringLiteral("5102");
    it.uCom = it.uTrib = QStringLiteral("UN");
    it.qCom = it.qTrib = qtd;
    it.vUnCom = it.vUnTrib = unitario;
    // Each amount is rounded to cents per item, ties going to the even digit. For 10 × 15.00 the
    // product value is 150.00 and ICMS 27.00; PIS is 2.475, stored as 2.48, and COFINS is 11.40.
    it.vProd = (qtd * unitario).rounded(2, Rounding::HalfEven);
    it.icms.CST = QStringLiteral("00");
    it.icms.vBC = it.vProd;
    it.icms.pICMS = Decimal(1800, 2);
    it.icms.vICMS = (it.vProd * Decimal(18, 2)).rounded(2, Rounding::HalfEven);
    it.pis = PisCofinsItem{QStringLiteral("01"), it.vProd, Decimal(165, 2),
                           (it.vProd * Decimal(165, 4)).rounded(2, Rounding::HalfEven)};
    it.cofins = PisCofinsItem{QStringLiteral("01"), it.vProd, Decimal(760, 2),
                              (it.vProd * Decimal(760, 4)).rounded(2, Rounding::HalfEven)};
    return it;
}

// Starts from empty totals and replaces the old ones whole, so a total set by hand is lost. Taxes
// are added up as already rounded on the items: two default items give PIS 4.96, not the 4.95 that
// 1.65 % of 300.00 would.
void SomaTotaisFornecedor(NFe& n) {
    TotaisNFe t;
    for (const ItemNFe& it : n.det) {
        t.vProd += it.vProd;
        t.vFrete += it.vFrete;
        t.vSeg += it.vSeg;
        t.vOutro += it.vOutro;
        t.vDesc += it.vDesc;
        t.vBC += it.icms.vBC;
        t.vICMS += it.icms.vICMS;
        t.vBCST += it.icms.vBCST;
        t.vST += it.icms.vICMSST;
        if (it.ipi)
            t.vIPI += it.ipi->vIPI;
        if (it.pis)
            t.vPIS += it.pis->valor;
        if (it.cofins)
            t.vCOFINS += it.cofins->valor;
    }
    // ICMS, PIS and COFINS are left out because the product value already contains them; IPI and
    // ST are charged on top of it.
    t.vNF = t.vProd + t.vFrete + t.vSeg + t.vOutro + t.vIPI + t.vST - t.vDesc;
    n.total = t;
    // Only the first payment follows the new total; further payments keep their values.
    if (!n.pag.isEmpty())
        n.pag.first().vPag = t.vNF;
}

NFe NFeFornecedorTeste(int itens, qint64 numero) {
    NFe n;
    n.ide.cUF = 35;
    // Derived from the number, so the same invoice always gets the same code: 1234 gives 8638 +
    // 23456789 = 23465427. The result is padded to eight digits, and a longer one keeps its last
    // eight.
    n.ide.cNF = QStringLiteral("%1").arg(numero * 7 + 23456789, 8, 10, QLatin1Char('0')).right(8);
    n.ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n.ide.mod = 55;
    n.ide.nNF = numero;
    n.ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(9, 15, 0), QTimeZone(-3 * 3600));
    n.ide.cMunFG = QStringLiteral("3550308");
    n.ide.tpImp = 1;
    n.ide.indFinal = 0;
    n.ide.verProc = QStringLiteral("Fornecedor 1.0");
    n.emit.CNPJ = kCnpjFornecedorTeste;
    n.emit.xNome = QStringLiteral("DISTRIBUIDORA NORTE LTDA");
    n.emit.xFant = QStringLiteral("NORTE");
    n.emit.enderEmit = {QStringLiteral("Avenida das Industrias"),
                        QStringLiteral("1500"),
                        QStringLiteral("Galpao 3"),
                        QStringLiteral("Distrito Industrial"),
                        QStringLiteral("3550308"),
                        QStringLiteral("Sao Paulo"),
                        QStringLiteral("SP"),
                        QStringLiteral("04571000"),
                        QStringLiteral("1058"),
                        QStringLiteral("BRASIL"),
                        QStringLiteral("1140041234")};
    n.emit.IE = QStringLiteral("222333444555");
    n.emit.CRT = 3;
    DestinatarioNFe d;
    // The store's constant is punctuated, while the document carries digits only: 11222333000181.
    d.CNPJ = QString(kCnpjLojaTeste).remove(u'.').remove(u'/').remove(u'-');
    d.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    d.enderDest = EnderecoNFe{QStringLiteral("Rua das Flores"),
                              QStringLiteral("100"),
                              {},
                              QStringLiteral("Centro"),
                              QStringLiteral("3550308"),
                              QStringLiteral("Sao Paulo"),
                              QStringLiteral("SP"),
                              QStringLiteral("01001000"),
                              QStringLiteral("1058"),
                              QStringLiteral("BRASIL"),
                              {}};
    d.indIEDest = 1;
    d.IE = QStringLiteral("111111111111");
    n.dest = d;
    for (int i = 0; i < itens; ++i)
        n.det << ItemFornecedorTeste(QStringLiteral("A%1").arg(i + 1),
                                     QStringLiteral("ITEM DO FORNECEDOR %1").arg(i + 1), Decimal(10, 0),
                                     Decimal(1500, 2));
    // The payment goes in with no value and must precede the summing, which writes the invoice
    // total into it.
    n.pag << PagamentoNFe{0, QStringLiteral("15"), {}, Decimal()};
    SomaTotaisFornecedor(n);
    n.modFrete = 9;
    return n;
}

QByteArray XmlNFeFornecedor(const NFe& n, LayoutNFeTeste layout, bool embrulhado) {
    DocumentoXml doc = EscreveNFe(n);
    xmlNodePtr inf = Filho(doc.raiz(), "infNFe");
    // The Id attribute is the access key behind the prefix "NFe"; dropping those three characters
    // gives the key that the authorisation must repeat.
    const QString chave = ValorAtributo(inf, "Id").mid(3);
    const QString versao = layout == LayoutNFeTeste::V310 ? QStringLiteral("3.10") : QStringLiteral("4.00");
    if (layout == LayoutNFeTeste::V310) {
        xmlSetProp(inf, reinterpret_cast<const xmlChar*>("versao"), reinterpret_cast<const xmlChar*>("3.10"));
        xmlNodePtr ide = Filho(inf, "ide");
        Renomeia(Filho(ide, "dhEmi"), "dEmi", n.ide.dhEmi.date().toString(Qt::ISODate));
        // Does nothing when the writer left out the exit date.
        Renomeia(Filho(ide, "dhSaiEnt"), "dSaiEnt", n.ide.dhSaiEnt.date().toString(Qt::ISODate));
        const int indPag = n.pag.isEmpty() ? 2 : n.pag.first().indPag;
        // The new element takes the namespace of `infNFe`; without it, a namespace-aware search
        // would not find it beside its siblings.
        xmlNodePtr ind =
            xmlNewDocNode(doc.doc(), inf->ns, reinterpret_cast<const xmlChar*>("indPag"),
                          reinterpret_cast<const xmlChar*>(QByteArray::number(indPag).constData()));
        // Order matters in the NF-e schema, and 3.10 expects `indPag` straight after `natOp`. Its
        // value comes from the structure, with 2 standing in when there are no payments.
        xmlAddNextSibling(Filho(ide, "natOp"), ind);
        Remove(Filho(inf, "pag"));
    }
    // Serialised only after the layout edits, so both the bare and the wrapped form carry them.
    // The XML declaration is added by hand below, once, ahead of whichever root element is used.
    QByteArray nfe = BytesDoNo(doc.raiz());
    if (!embrulhado)
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe;
    const QByteArray v = versao.toLatin1();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"") + v +
           QByteArrayLiteral("\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + nfe +
           QByteArrayLiteral("<protNFe versao=\"") + v +
           QByteArrayLiteral("\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009</verAplic><chNFe>") +
           chave.toLatin1() +
           QByteArrayLiteral(
               "</chNFe><dhRecbto>2026-12-15T09:20:00-03:00</dhRecbto><nProt>135260000012345</nProt>"
               "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
               "</infProt></protNFe></nfeProc>");
}

QString ArquivoNFeFornecedor(const QString& pasta, const QByteArray& xml, const QString& nome) {
    const QString caminho =
        QDir(pasta).filePath(nome.isEmpty() ? QStringLiteral("nfe-fornecedor.xml") : nome);
    QFile f(caminho);
    // A failed open or a short write throws, so the test stops here instead of importing an
    // incomplete document. An existing file of the same name is overwritten, so two documents in
    // one folder need different names.
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
        throw std::runtime_error("não gravou o XML do fornecedor");
    return caminho;
}

void ParametrosImportacaoXml(db::Connection& c, int estacao, bool automatico, bool ratear) {
    const db::Params p{{QStringLiteral("e"), estacao},
                       {QStringLiteral("a"), automatico},
                       {QStringLiteral("r"), ratear ? QStringLiteral("S") : QStringLiteral("N")}};
    // Updating first keeps the other columns of a row the station already has; the insert runs
    // only when no row matched and leaves the remaining columns to their defaults.
    if (c.exec(QStringLiteral("update parametros_produtos set importar_produtos_automaticamente = :a, "
                              "calcular_custo_ratear = :r where estacao = :e"),
               p)
            .affected() == 0)
        c.exec(QStringLiteral("insert into parametros_produtos (estacao, importar_produtos_automaticamente, "
                              "calcular_custo_ratear) values (:e, :a, :r)"),
               p);
}

} // namespace tulvar::test
