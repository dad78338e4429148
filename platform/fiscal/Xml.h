#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace tulvar::fiscal {

inline constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kNsDSig = "http://www.w3.org/2000/09/xmldsig#";

class FalhaXml : public Failure {
public:
    using Failure::Failure;
};

// An XML document owned by value over libxml2's tree. The fiscal layouts forbid whitespace
// between tags, so a document is written without indentation and read without blank nodes.
class DocumentoXml {
public:
    DocumentoXml();
    explicit DocumentoXml(xmlDocPtr doc) : doc_(doc, &xmlFreeDoc) {}
    // Reads the bytes; throws FalhaXml naming the line when they are not well formed.
    static DocumentoXml le(const QByteArray& bytes, const char* codificacao = "UTF-8");
    DocumentoXml copia() const;

    xmlDocPtr doc() const { return doc_.get(); }
    xmlNodePtr raiz() const { return xmlDocGetRootElement(doc_.get()); }
    // The document with its declaration (UTF-8), or the root element alone.
    QByteArray bytes(bool declaracao = true) const;

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Building: a child element in the parent's namespace (or `ns` when given).
xmlNodePtr Filho(xmlNodePtr pai, const char* nome);
// A child with text content (escaped); nothing is added for an empty text when `opcional`.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome, const QString& texto);
xmlNodePtr FilhoOpcional(xmlNodePtr pai, const char* nome, const QString& texto);
void Atributo(xmlNodePtr no, const char* nome, const QString& valor);

// Reading by local name (the namespace prefix varies between servers).
xmlNodePtr Primeiro(xmlNodePtr pai, const char* nome);      // direct child
xmlNodePtr Descendente(xmlNodePtr de, const char* nome);    // first in document order
QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome); // direct children
QString Texto(xmlNodePtr no);                               // empty for nullptr
QString TextoDe(xmlNodePtr pai, const char* caminho);       // "a/b/c" of direct children
QString ValorAtributo(xmlNodePtr no, const char* nome);
QString NomeLocal(xmlNodePtr no);
// The element alone (with the namespaces in scope declared on it), without declaration.
QByteArray BytesDoNo(xmlNodePtr no);

} // namespace tulvar::fiscal
