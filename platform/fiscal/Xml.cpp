/*
 * Wraps libxml2 for the fiscal code: reading received XML, searching its tree, building new
 * documents and writing them out as bytes. Outside bytes enter through DocumentoXml::le, which
 * checks size, document type declaration and well-formedness in that order before handing over a
 * tree. The search functions return plain node pointers that belong to that tree, so they hold
 * only while its DocumentoXml lives. They pass nullptr through as "not found", which lets calls be
 * chained, and the typed readers at the end turn the text into numbers or throw FalhaXml.
 */
#include "platform/fiscal/Xml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <new>

namespace tulvar::fiscal {

namespace {
// Only the pointer type changes, not the bytes, so the text must already be UTF-8, which libxml2
// works in.
const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}
} // namespace

// The new document has no root element: raiz() gives nullptr until NovaRaiz sets one.
DocumentoXml::DocumentoXml() : doc_(xmlNewDoc(X("1.0")), &xmlFreeDoc) {}

qsizetype LimiteXml(TipoXml tipo) {
    switch (tipo) {
    case TipoXml::Resposta:
        return 4 * 1024 * 1024;
    case TipoXml::CFe:
        return 2 * 1024 * 1024;
    case TipoXml::Documento:
        return 8 * 1024 * 1024;
    case TipoXml::Planilha:
        return 32 * 1024 * 1024;
    case TipoXml::ArquivoNFe:
        return 10 * 1024 * 1024;
    }
    // Reached only by a value outside the enumeration; a limit of 0 makes le refuse anything but
    // empty input.
    return 0;
}

namespace {

// Set by the parser's callback when a document type declaration begins; the parse is stopped
// there, before any declaration of the internal subset is read.
thread_local bool declaracaoTipo = false;

// Takes the place of libxml2's own handler, so no internal subset is built. The flag tells le why
// the parse ended, since a stopped parse alone does not say so.
void RecusaDeclaracaoTipo(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*) {
    declaracaoTipo = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(contexto));
}

} // namespace

// The raw tree is owned by hand from the parse until the final return wraps it, so a throw in
// between has to free it first.
DocumentoXml DocumentoXml::le(const QByteArray& bytes, TipoXml tipo, const char* codificacao) {
    const qsizetype limite = LimiteXml(tipo);
    // The size is tested before any parsing, which also keeps the later cast to int in range (the
    // largest limit is 32 MB). The message rounds the size up: 4194305 bytes against a limit of 4
    // MB reads as 4097 KB over 4096 KB, not as two equal figures.
    if (bytes.size() > limite)
        throw FalhaXml(MotivoFalhaXml::Tamanho,
                       QStringLiteral("O XML recebido é grande demais: %1 KB, o limite é %2 KB.")
                           .arg((bytes.size() + 1023) / 1024)
                           .arg(limite / 1024));
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!ctxt)
        throw std::bad_alloc();
    // A document type declaration is where entities are declared: none is accepted, so none can
    // be expanded while the text is read, and nothing is fetched (no network either way).
    ctxt->sax->internalSubset = &RecusaDeclaracaoTipo;
    // The flag outlives a call on its thread, so it is reset here; otherwise one refused document
    // would make the next one on the same thread be refused too.
    declaracaoTipo = false;
    xmlDocPtr d =
        xmlCtxtReadMemory(ctxt.get(), bytes.constData(), int(bytes.size()), nullptr, codificacao,
                          XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Tested before the missing tree below, because a stopped parse may leave no tree either and
    // would then be reported as malformed.
    if (declaracaoTipo || (d && (d->intSubset || d->extSubset))) {
        if (d)
            xmlFreeDoc(d);
        throw FalhaXml(MotivoFalhaXml::DeclaracaoTipo,
                       QStringLiteral("O XML recebido contém uma declaração de tipo de documento, que não é "
                                      "aceita."));
    }
    if (!d) {
        // The error belongs to the parser context, so its line and message are copied into the
        // exception while ctxt is still alive.
        const xmlError* e = xmlCtxtGetLastError(ctxt.get());
        throw FalhaXml(
            MotivoFalhaXml::MalFormado, QStringLiteral("O XML recebido não está bem formado."),
            e ? QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed())
              : QString());
    }
    return DocumentoXml(d);
}

// The 1 asks for a deep copy. Nodes found in the original still belong to the original, so they
// must be looked up again in the copy.
DocumentoXml DocumentoXml::copia() const {
    return DocumentoXml(xmlCopyDoc(doc_.get(), 1));
}

QByteArray DocumentoXml::bytes(bool declaracao) const {
    if (!declaracao)
        return BytesDoNo(raiz());
    xmlChar* buf = nullptr;
    int n = 0;
    // The last argument, 0, turns indentation off. libxml2 allocates the buffer, and it is freed
    // once QByteArray has copied it.
    xmlDocDumpFormatMemoryEnc(doc_.get(), &buf, &n, "UTF-8", 0);
    QByteArray r(reinterpret_cast<const char*>(buf), n);
    xmlFree(buf);
    // libxml2 ends the document with a line feed after the root; the layouts want none.
    while (r.endsWith('\n'))
        r.chop(1);
    return r;
}

xmlNodePtr NovaRaiz(DocumentoXml& doc, const char* nome, const char* ns) {
    xmlNodePtr raiz = xmlNewDocNode(doc.doc(), nullptr, X(nome), nullptr);
    xmlDocSetRootElement(doc.doc(), raiz);
    // xmlNewNs declares the namespace on the element, with no prefix and so as the default, and
    // xmlSetNs puts the element itself in it. Both are needed: Filho takes its namespace from
    // pai->ns.
    xmlSetNs(raiz, xmlNewNs(raiz, X(ns), nullptr));
    return raiz;
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    return xmlNewChild(pai, pai->ns, X(nome), nullptr);
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome, const QString& texto) {
    // xmlNewTextChild takes the text literally, while xmlNewChild would read an ampersand in it as
    // the start of an entity reference. "A & B" is thus kept whole and written as "A &amp; B".
    return xmlNewTextChild(pai, pai->ns, X(nome), X(texto.toUtf8().constData()));
}

// Returns nullptr when nothing was added, so the result can't be used as a parent without a test.
// Only a truly empty text counts: a single blank still creates the element.
xmlNodePtr FilhoOpcional(xmlNodePtr pai, const char* nome, const QString& texto) {
    return texto.isEmpty() ? nullptr : Filho(pai, nome, texto);
}

// An attribute already present under this name has its value replaced.
void Atributo(xmlNodePtr no, const char* nome, const QString& valor) {
    xmlSetProp(no, X(nome), X(valor.toUtf8().constData()));
}

// The pointer refers to the tree's own string and must not be freed or kept beyond the document.
const char* NamespaceDe(xmlNodePtr no) {
    return no && no->ns && no->ns->href ? reinterpret_cast<const char*>(no->ns->href) : nullptr;
}

// The node type is tested first, since text and comment nodes also sit among the children. With ns
// nullptr the element matches only if it has no namespace at all.
bool EhElemento(xmlNodePtr no, const char* ns, const char* nome) {
    if (!no || no->type != XML_ELEMENT_NODE ||
        std::strcmp(reinterpret_cast<const char*>(no->name), nome) != 0)
        return false;
    const char* deNo = NamespaceDe(no);
    return ns ? deNo && std::strcmp(deNo, ns) == 0 : !deNo;
}

xmlNodePtr Primeiro(xmlNodePtr pai, const char* ns, const char* nome) {
    if (!pai)
        return nullptr;
    for (xmlNodePtr c = pai->children; c; c = c->next)
        if (EhElemento(c, ns, nome))
            return c;
    return nullptr;
}

xmlNodePtr Primeiro(xmlNodePtr pai, const char* nome) {
    return Primeiro(pai, NamespaceDe(pai), nome);
}

// Searches depth first, a child before its own descendants and these before its next sibling; `de`
// itself is never a match.
xmlNodePtr Descendente(xmlNodePtr de, const char* ns, const char* nome) {
    if (!de)
        return nullptr;
    for (xmlNodePtr c = de->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (EhElemento(c, ns, nome))
            return c;
        if (xmlNodePtr d = Descendente(c, ns, nome))
            return d;
    }
    return nullptr;
}

// The namespace of `de` applies at every depth. To find an element of another namespace, such as
// an NF-e element inside a SOAP envelope, use the form that names it.
xmlNodePtr Descendente(xmlNodePtr de, const char* nome) {
    return Descendente(de, NamespaceDe(de), nome);
}

QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* ns, const char* nome) {
    QList<xmlNodePtr> r;
    if (!pai)
        return r;
    for (xmlNodePtr c = pai->children; c; c = c->next)
        if (EhElemento(c, ns, nome))
            r << c;
    return r;
}

QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome) {
    return Filhos(pai, NamespaceDe(pai), nome);
}

QString Texto(xmlNodePtr no) {
    if (!no)
        return {};
    // Gathers the text of the node and all its descendants into a string the caller must free.
    xmlChar* t = xmlNodeGetContent(no);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// Each step looks in the namespace of the element reached so far, so a path can't cross into
// another namespace. A missing step gives the same empty text as an empty element.
QString TextoDe(xmlNodePtr pai, const char* caminho) {
    xmlNodePtr n = pai;
    for (const QByteArray& parte : QByteArray(caminho).split('/')) {
        n = Primeiro(n, parte.constData());
        if (!n)
            return {};
    }
    return Texto(n);
}

QString ValorAtributo(xmlNodePtr no, const char* nome) {
    if (!no)
        return {};
    // An absent attribute gives nullptr, which becomes a null QString, so it looks empty to the
    // caller.
    xmlChar* v = xmlGetProp(no, X(nome));
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}

// Surrounding blanks are trimmed first: " 007 " reads as 7, while "-5" and "1.0" throw. Eighteen
// digits always fit in a qint64, whose largest value has nineteen. An empty optional field returns
// before these checks, but a malformed one throws even when optional.
std::optional<qint64> InteiroDe(xmlNodePtr pai, const char* caminho, bool obrigatorio) {
    const QString t = TextoDe(pai, caminho).trimmed();
    if (t.isEmpty() && !obrigatorio)
        return std::nullopt;
    // Digits only (a sign where the layouts have none, a "1e309" or a blank are no numbers).
    bool ok = t.size() <= 18 && !t.isEmpty();
    for (const QChar c : t)
        ok = ok && c >= u'0' && c <= u'9';
    const qint64 n = ok ? t.toLongLong(&ok) : 0;
    if (!ok)
        throw FalhaXml(
            MotivoFalhaXml::MalFormado,
            t.isEmpty()
                ? QStringLiteral("O XML recebido não traz o campo %1.").arg(QString::fromLatin1(caminho))
                : QStringLiteral("O campo %1 do XML recebido não é um número: \"%2\".")
                      .arg(QString::fromLatin1(caminho), t.left(40)));
    return n;
}

// Absent or empty is not an error here, but text that Decimal::parse rejects is, so a bad amount
// never passes for a missing one.
std::optional<Decimal> DecimalOpcionalDe(xmlNodePtr pai, const char* caminho) {
    const QString t = TextoDe(pai, caminho).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d)
        throw FalhaXml(MotivoFalhaXml::MalFormado,
                       QStringLiteral("O campo %1 do XML recebido não é um valor: \"%2\".")
                           .arg(QString::fromLatin1(caminho), t.left(40)));
    return d;
}

Decimal DecimalDe(xmlNodePtr pai, const char* caminho) {
    return DecimalOpcionalDe(pai, caminho).value_or(Decimal());
}

QString NomeLocal(xmlNodePtr no) {
    return no ? QString::fromUtf8(reinterpret_cast<const char*>(no->name)) : QString();
}

QByteArray BytesDoNo(xmlNodePtr no) {
    // A copy in a document of its own, so that the namespaces the element inherits are declared
    // on it (the root of the copy) and nothing around it is written.
    DocumentoXml d(xmlNewDoc(X("1.0")));
    // The copy belongs to the temporary document and is freed with it; the node passed in stays
    // where it was.
    xmlNodePtr c = xmlDocCopyNode(no, d.doc(), 1);
    xmlDocSetRootElement(d.doc(), c);
    xmlBufferPtr b = xmlBufferCreate();
    xmlNodeDump(b, d.doc(), c, 0, 0);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return r;
}

} // namespace tulvar::fiscal
