#include "platform/fiscal/Xml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <cstring>

namespace tulvar::fiscal {

namespace {
const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}
} // namespace

DocumentoXml::DocumentoXml() : doc_(xmlNewDoc(X("1.0")), &xmlFreeDoc) {}

DocumentoXml DocumentoXml::le(const QByteArray& bytes, const char* codificacao) {
    xmlDocPtr d =
        xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, codificacao,
                      XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!d) {
        const xmlError* e = xmlGetLastError();
        throw FalhaXml(
            QStringLiteral("O XML recebido não está bem formado."),
            e ? QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed())
              : QString());
    }
    return DocumentoXml(d);
}

DocumentoXml DocumentoXml::copia() const {
    return DocumentoXml(xmlCopyDoc(doc_.get(), 1));
}

QByteArray DocumentoXml::bytes(bool declaracao) const {
    if (!declaracao)
        return BytesDoNo(raiz());
    xmlChar* buf = nullptr;
    int n = 0;
    xmlDocDumpFormatMemoryEnc(doc_.get(), &buf, &n, "UTF-8", 0);
    QByteArray r(reinterpret_cast<const char*>(buf), n);
    xmlFree(buf);
    // libxml2 ends the document with a line feed after the root; the layouts want none.
    while (r.endsWith('\n'))
        r.chop(1);
    return r;
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    return xmlNewChild(pai, pai->ns, X(nome), nullptr);
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome, const QString& texto) {
    return xmlNewTextChild(pai, pai->ns, X(nome), X(texto.toUtf8().constData()));
}

xmlNodePtr FilhoOpcional(xmlNodePtr pai, const char* nome, const QString& texto) {
    return texto.isEmpty() ? nullptr : Filho(pai, nome, texto);
}

void Atributo(xmlNodePtr no, const char* nome, const QString& valor) {
    xmlSetProp(no, X(nome), X(valor.toUtf8().constData()));
}

xmlNodePtr Primeiro(xmlNodePtr pai, const char* nome) {
    if (!pai)
        return nullptr;
    for (xmlNodePtr c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), nome) == 0)
            return c;
    return nullptr;
}

xmlNodePtr Descendente(xmlNodePtr de, const char* nome) {
    if (!de)
        return nullptr;
    for (xmlNodePtr c = de->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (std::strcmp(reinterpret_cast<const char*>(c->name), nome) == 0)
            return c;
        if (xmlNodePtr d = Descendente(c, nome))
            return d;
    }
    return nullptr;
}

QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome) {
    QList<xmlNodePtr> r;
    if (!pai)
        return r;
    for (xmlNodePtr c = pai->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), nome) == 0)
            r << c;
    return r;
}

QString Texto(xmlNodePtr no) {
    if (!no)
        return {};
    xmlChar* t = xmlNodeGetContent(no);
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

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
    xmlChar* v = xmlGetProp(no, X(nome));
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}

QString NomeLocal(xmlNodePtr no) {
    return no ? QString::fromUtf8(reinterpret_cast<const char*>(no->name)) : QString();
}

QByteArray BytesDoNo(xmlNodePtr no) {
    // A copy in a document of its own, so that the namespaces the element inherits are declared
    // on it (the root of the copy) and nothing around it is written.
    DocumentoXml d(xmlNewDoc(X("1.0")));
    xmlNodePtr c = xmlDocCopyNode(no, d.doc(), 1);
    xmlDocSetRootElement(d.doc(), c);
    xmlBufferPtr b = xmlBufferCreate();
    xmlNodeDump(b, d.doc(), c, 0, 0);
    QByteArray r(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlBufferFree(b);
    return r;
}

} // namespace tulvar::fiscal
