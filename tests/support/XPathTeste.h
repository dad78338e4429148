#pragma once

// Reading a fiscal document in a test by paths of local names. Header-only.

#include "platform/fiscal/Xml.h"

#include <QString>
#include <QStringList>

#include <libxml/xpath.h>

namespace tulvar::test {

// The texts an XPath finds in a document, by the local names of its elements ("//det/prod/cEAN").
inline QStringList Textos(const fiscal::DocumentoXml& doc, const QString& caminho) {
    QString x;
    for (const QString& passo : caminho.split(u'/')) {
        if (passo.isEmpty()) {
            x += u'/';
            continue;
        }
        if (passo.startsWith(u'@') || passo == u"text()")
            x += passo + u'/';
        else
            x += QStringLiteral("*[local-name()='%1']/").arg(passo);
    }
    x.chop(1);
    QStringList r;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc.doc());
    xmlXPathObjectPtr o =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(x.toUtf8().constData()), ctx);
    if (o && o->nodesetval)
        for (int i = 0; i < o->nodesetval->nodeNr; ++i) {
            xmlChar* t = xmlNodeGetContent(o->nodesetval->nodeTab[i]);
            r << QString::fromUtf8(reinterpret_cast<const char*>(t));
            xmlFree(t);
        }
    xmlXPathFreeObject(o);
    xmlXPathFreeContext(ctx);
    return r;
}

// The one text at `caminho`; "<nenhum>" when nothing is there, the texts joined by "|" when many.
inline QString Texto1(const fiscal::DocumentoXml& doc, const QString& caminho) {
    const QStringList t = Textos(doc, caminho);
    return t.isEmpty() ? QStringLiteral("<nenhum>") : t.join(u'|');
}

} // namespace tulvar::test
