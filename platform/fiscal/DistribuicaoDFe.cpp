/*
 * Writes the distribution request and reads its answer. LeRetornoDistribuicao takes the answer's
 * status and NSUs, then hands each docZip to LeItem, which unpacks it, parses the XML and lets the
 * root element choose the reader. A Failure inside an item becomes a line in falhas, while one in
 * the answer's own fields reaches the caller. CompactaDocZip performs the reverse of
 * DescompactaDocZip.
 */
#include "platform/fiscal/DistribuicaoDFe.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Formato.h"

#include <zlib.h>

#include <QRegularExpression>

namespace tulvar::fiscal {

namespace {

// Only the value is escaped, so nome must already be a valid element name. The entities
// toHtmlEscaped writes (&amp;, &lt;, &gt;, &quot;) are all predefined in XML too.
QByteArray E(const char* nome, const QString& valor) {
    const QByteArray n(nome);
    return "<" + n + ">" + valor.toHtmlEscaped().toUtf8() + "</" + n + ">";
}

// The date part of a TDateTimeUTC as written ("2026-12-18T10:00:00-03:00" → 18/12/2026): the
// issuer's own day, whatever the station's zone.
QDate DataDe(xmlNodePtr pai, const char* campo) {
    const QString t = TextoDe(pai, campo);
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        throw Failure(QStringLiteral("A data %1 (%2) não é válida.").arg(QLatin1String(campo), t));
    return d;
}

QString Documento(xmlNodePtr pai) {
    const QString cnpj = TextoDe(pai, "CNPJ");
    // CPF is read only when the CNPJ text is empty.
    return cnpj.isEmpty() ? TextoDe(pai, "CPF") : cnpj;
}

QString ChaveDe(xmlNodePtr pai) {
    const QString chave = TextoDe(pai, "chNFe");
    if (!ChaveValida(chave))
        throw Failure(QStringLiteral("A chave de acesso %1 não é válida.").arg(chave));
    return chave;
}

int InteiroEntre(xmlNodePtr pai, const char* campo, int de, int ate) {
    const qint64 v = *InteiroDe(pai, campo);
    // The range is tested on the 64-bit value before narrowing: 4294967297 cast to a 32-bit int
    // first would become 1 and pass as a valid code.
    if (v < de || v > ate)
        throw Failure(
            QStringLiteral("O campo %1 traz %2, fora do leiaute.").arg(QLatin1String(campo)).arg(v));
    return int(v);
}

ResumoNFe LeResumoNFe(xmlNodePtr r) {
    ResumoNFe s;
    s.chave = ChaveDe(r);
    s.cnpjCpf = Documento(r);
    s.xNome = TextoDe(r, "xNome");
    s.ie = TextoDe(r, "IE");
    s.tpNF = InteiroEntre(r, "tpNF", 0, 1);
    s.emissao = DataDe(r, "dhEmi");
    s.recebimento = DataDe(r, "dhRecbto");
    const auto v = Decimal::parse(TextoDe(r, "vNF"));
    // Text that does not parse is refused, so an unreadable amount never appears as a zero total.
    if (!v)
        throw Failure(QStringLiteral("O valor da NF-e (%1) não é um número.").arg(TextoDe(r, "vNF")));
    s.vNF = *v;
    s.cSitNFe = InteiroEntre(r, "cSitNFe", 1, 3);
    s.nProt = TextoDe(r, "nProt");
    return s;
}

ResumoEvento LeResumoEvento(xmlNodePtr r) {
    ResumoEvento e;
    e.chave = ChaveDe(r);
    e.cnpjCpf = Documento(r);
    e.tpEvento = TextoDe(r, "tpEvento");
    e.dataEvento = DataDe(r, "dhEvento");
    e.xEvento = TextoDe(r, "xEvento");
    e.nProt = TextoDe(r, "nProt");
    return e;
}

DocumentoDistribuido LeItem(xmlNodePtr docZip) {
    DocumentoDistribuido d;
    d.nsu = ValorAtributo(docZip, "NSU");
    d.schema = ValorAtributo(docZip, "schema");
    // Base64 is plain ASCII, so Latin-1 loses nothing of a valid item; characters beyond it turn
    // into "?", which the decoder refuses.
    d.xml = DescompactaDocZip(Texto(docZip).toLatin1());
    const DocumentoXml doc = DocumentoXml::le(d.xml, TipoXml::Documento);
    xmlNodePtr raiz = doc.raiz();
    // The root's namespace and name decide the type; the schema attribute is only kept. An
    // unrecognised root is no error: the item stays Outro, with its XML and an empty key.
    if (EhElemento(raiz, kNsNFe, "resNFe")) {
        d.tipo = DocumentoDistribuido::Tipo::ResumoNFe;
        d.resumo = LeResumoNFe(raiz);
        d.chave = d.resumo->chave;
    } else if (EhElemento(raiz, kNsNFe, "resEvento")) {
        d.tipo = DocumentoDistribuido::Tipo::ResumoEvento;
        d.evento = LeResumoEvento(raiz);
        d.chave = d.evento->chave;
    } else if (EhElemento(raiz, kNsNFe, "nfeProc")) {
        d.tipo = DocumentoDistribuido::Tipo::ProcNFe;
        xmlNodePtr inf = Primeiro(Primeiro(raiz, "NFe"), "infNFe");
        // The Id is "NFe" followed by the key, so the first three characters are dropped. A
        // shorter Id leaves empty text, which ChaveValida refuses.
        d.chave = ValorAtributo(inf, "Id").mid(3);
        if (!ChaveValida(d.chave))
            throw Failure(QStringLiteral("A NF-e do item não traz uma chave de acesso válida."));
    }
    return d;
}

} // namespace

qint64 NumeroNsu(const QString& nsu) {
    const QString t = nsu.trimmed();
    if (t.isEmpty())
        return 0;
    // Fifteen digits stay far below the qint64 limit, so the conversion after this test cannot
    // overflow. Signs and inner spaces are refused.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
    if (!digitos.match(t).hasMatch())
        throw Failure(QStringLiteral("O NSU \"%1\" não é um número de até 15 dígitos.").arg(t));
    return t.toLongLong();
}

QString TextoNsu(qint64 nsu) {
    // 99 becomes 13 zeros followed by 99.
    return QString::number(nsu).rightJustified(15, u'0');
}

QByteArray MontaDistDFeInt(const PedidoDistribuicao& p) {
    // This SoDigitos yields text, unlike the yes-or-no test of the same name in ChaveAcesso.cpp.
    // The length is checked on its result, and that result is what the request carries.
    const QString cnpj = SoDigitos(p.cnpj);
    if (cnpj.size() != 14)
        throw Failure(QStringLiteral("O CNPJ da empresa (%1) não tem 14 dígitos.").arg(p.cnpj));
    QByteArray m = QByteArray("<distDFeInt xmlns=\"") + kNsNFe + "\" versao=\"1.01\">" +
                   E("tpAmb", QString::number(p.tpAmb)) + E("cUFAutor", QString::number(p.cUFAutor)) +
                   E("CNPJ", cnpj);
    // A key takes precedence: when one is given, ultNSU is neither checked nor sent.
    if (!p.chave.isEmpty()) {
        if (!ChaveValida(p.chave))
            throw Failure(QStringLiteral("A chave de acesso %1 não é válida.").arg(p.chave));
        m += "<consChNFe>" + E("chNFe", p.chave) + "</consChNFe>";
    } else {
        // Passing through the number normalises the text: "99" goes out padded to 15 digits, empty
        // as 15 zeros, and anything unreadable throws.
        m += "<distNSU>" + E("ultNSU", TextoNsu(NumeroNsu(p.ultNSU))) + "</distNSU>";
    }
    return m + "</distDFeInt>";
}

QByteArray CompactaDocZip(const QByteArray& dados) {
    z_stream z{};
    // 16 + the window: a gzip member, its header and check written by zlib.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Failure(QStringLiteral("O documento não pôde ser compactado."));
    // deflateBound is asked after deflateInit2, so it knows the chosen settings. A buffer of that
    // size lets one deflate call with Z_FINISH write the whole stream.
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int r = deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case, so it is cut to the bytes really written before
    // encoding.
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Tested after deflateEnd, so zlib's state is released on failure as well as on success.
    if (r != Z_STREAM_END)
        throw Failure(QStringLiteral("O documento não pôde ser compactado."));
    return saida.toBase64();
}

QByteArray DescompactaDocZip(const QByteArray& base64) {
    // Strict decoding stops at any foreign character, line breaks included, so the whitespace
    // around the element's text is trimmed first.
    const auto lido =
        QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray* b = &lido.decoded;
    if (!lido || b->isEmpty())
        throw Failure(QStringLiteral("O conteúdo do item não é base64 válido."));
    const qsizetype limite = LimiteXml(TipoXml::Documento);
    z_stream z{};
    // 16 + the window: a gzip member, its header and check read by zlib.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw Failure(QStringLiteral("O conteúdo do item não pôde ser descompactado."));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b->constData()));
    z.avail_in = uInt(b->size());
    QByteArray saida;
    char bloco[16384];
    int r = Z_OK;
    // Each round fills at most one 16 KB block. The z_stream has no destructor, so every throw
    // inside the loop must call inflateEnd first.
    while (r != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw Failure(QStringLiteral("O conteúdo do item não é um gzip válido."));
        }
        // avail_out is the room left: with 6384 bytes free, 16384 - 6384 = 10000 bytes were
        // produced.
        saida.append(bloco, qsizetype(sizeof bloco - z.avail_out));
        // Checked after each block rather than at the end, so a small item that expands enormously
        // is stopped at most one block past the limit.
        if (saida.size() > limite) {
            inflateEnd(&z);
            throw Failure(QStringLiteral("O item descompactado passa de %1 KB.").arg(limite / 1024));
        }
        // Input used up with room left in the block means the stream broke off before its end. A
        // full block is different: zlib may still hold output, so the loop goes round again.
        if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw Failure(QStringLiteral("O conteúdo do item está incompleto."));
        }
    }
    inflateEnd(&z);
    return saida;
}

RetornoDistribuicao LeRetornoDistribuicao(xmlNodePtr ret) {
    RetornoDistribuicao r;
    r.cStat = int(*InteiroDe(ret, "cStat"));
    r.xMotivo = TextoDe(ret, "xMotivo");
    r.ultNSU = TextoDe(ret, "ultNSU");
    r.maxNSU = TextoDe(ret, "maxNSU");
    // Both are checked here: a number that does not read never becomes 0 further on.
    (void)NumeroNsu(r.ultNSU);
    (void)NumeroNsu(r.maxNSU);
    for (xmlNodePtr item : Filhos(Primeiro(ret, "loteDistDFeInt"), "docZip")) {
        try {
            // LeItem returns a complete document or throws, so a failed item leaves nothing
            // half-read in documentos.
            r.documentos << LeItem(item);
        } catch (const Failure& f) {
            r.falhas << QStringLiteral("NSU %1: %2").arg(ValorAtributo(item, "NSU"), f.message());
        }
    }
    return r;
}

} // namespace tulvar::fiscal
