#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <memory>
#include <optional>

namespace tulvar::fiscal {

inline constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kNsDSig = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr const char* kNsSoap12 = "http://www.w3.org/2003/05/soap-envelope";

// Why a document was refused.
enum class MotivoFalhaXml { MalFormado, DeclaracaoTipo, Tamanho };

class FalhaXml : public Failure {
public:
    FalhaXml(MotivoFalhaXml motivo, const QString& mensagem, const QString& detalhes = QString())
        : Failure(mensagem, detalhes), motivo_(motivo) {}
    MotivoFalhaXml motivo() const { return motivo_; }

private:
    MotivoFalhaXml motivo_;
};

// What a document is decides how large it may be before it is read at all: an authority's or a
// bureau's answer, a CF-e (the SAT's own limit is 1500 KB), a fiscal document (an NF-e with its
// many items, our own or imported) and a part of a spreadsheet.
// An NF-e file brought in from outside (the NF-e import, a supplier's invoice) has a bound of its
// own: 10 MB, the largest the entries store.
enum class TipoXml { Resposta, CFe, Documento, Planilha, ArquivoNFe };
qsizetype LimiteXml(TipoXml tipo);

// An XML document owned by value over libxml2's tree. The fiscal layouts forbid whitespace
// between tags, so a document is written without indentation and read without blank nodes.
class DocumentoXml {
public:
    DocumentoXml();
    explicit DocumentoXml(xmlDocPtr doc) : doc_(doc, &xmlFreeDoc) {}
    // The one way the program reads XML that may come from outside: the bytes must be within the
    // kind's bound, carry no document type declaration (so no entity can be declared, expanded
    // or fetched) and be well formed; nothing is ever loaded from the network. Throws FalhaXml.
    static DocumentoXml le(const QByteArray& bytes, TipoXml tipo = TipoXml::Documento,
                           const char* codificacao = "UTF-8");
    DocumentoXml copia() const;

    xmlDocPtr doc() const { return doc_.get(); }
    xmlNodePtr raiz() const { return xmlDocGetRootElement(doc_.get()); }
    // The document with its declaration (UTF-8), or the root element alone.
    QByteArray bytes(bool declaracao = true) const;

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Building: the document's root element, `ns` its default namespace.
xmlNodePtr NovaRaiz(DocumentoXml& doc, const char* nome, const char* ns);
// A child element in the parent's namespace (or `ns` when given).
xmlNodePtr Filho(xmlNodePtr pai, const char* nome);
// A child with text content (escaped); nothing is added for an empty text when `opcional`.
xmlNodePtr Filho(xmlNodePtr pai, const char* nome, const QString& texto);
xmlNodePtr FilhoOpcional(xmlNodePtr pai, const char* nome, const QString& texto);
void Atributo(xmlNodePtr no, const char* nome, const QString& valor);

// Reading: an element is matched by its namespace and its name, never by its name alone (the
// prefix may vary between servers; the namespace may not). Without a namespace given, a child
// is looked for in its parent's namespace, as the layouts nest them; `ns` nullptr in the
// explicit forms means no namespace.
bool EhElemento(xmlNodePtr no, const char* ns, const char* nome);
const char* NamespaceDe(xmlNodePtr no);                // nullptr when the element has none
xmlNodePtr Primeiro(xmlNodePtr pai, const char* nome); // direct child
xmlNodePtr Primeiro(xmlNodePtr pai, const char* ns, const char* nome);
xmlNodePtr Descendente(xmlNodePtr de, const char* nome); // first in document order
xmlNodePtr Descendente(xmlNodePtr de, const char* ns, const char* nome);
QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* nome); // direct children
QList<xmlNodePtr> Filhos(xmlNodePtr pai, const char* ns, const char* nome);
QString Texto(xmlNodePtr no);                         // empty for nullptr
QString TextoDe(xmlNodePtr pai, const char* caminho); // "a/b/c" of direct children
QString ValorAtributo(xmlNodePtr no, const char* nome);
QString NomeLocal(xmlNodePtr no);
// The element alone (with the namespaces in scope declared on it), without declaration.
QByteArray BytesDoNo(xmlNodePtr no);

// Numbers read from a document: `campo` names the element in the message when its text does not
// read as a whole number (a value of the layout is never taken as 0 when it is not one).
// `obrigatorio` false: an absent or empty element reads as std::nullopt.
std::optional<qint64> InteiroDe(xmlNodePtr pai, const char* caminho, bool obrigatorio = true);
// An amount of a document: absent or empty reads as zero (std::nullopt in the optional form);
// text that is no number is refused with the element's name (FalhaXml).
Decimal DecimalDe(xmlNodePtr pai, const char* caminho);
std::optional<Decimal> DecimalOpcionalDe(xmlNodePtr pai, const char* caminho);

} // namespace tulvar::fiscal
