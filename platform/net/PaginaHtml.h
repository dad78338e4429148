#pragma once

// A web page as the program's hidden browser holds it: read with libxml2's HTML parser (no
// network, no external entity, a bounded size) into plain values: the text of its body, the
// body's inner HTML as the server wrote it, its elements by id, its images and frames, and the
// fields of its forms ready to be posted back.

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace tulvar::net {

// A page that is no readable HTML (empty, binary, or larger than its bound).
class FalhaPagina : public Failure {
public:
    using Failure::Failure;
};

struct ElementoHtml {
    QString tag; // lower case
    QString id, nome, tipo, valor, src;
    int formulario = -1; // the index of the form it belongs to, -1 for none
};

struct FormularioHtml {
    QString acao;      // absolute address the form is posted to
    QByteArray metodo; // "GET" or "POST"
    // The fields a browser sends, in the page's order: every input but buttons, images and files
    // (a check box or radio only when checked), every select's chosen option and every textarea.
    QList<QPair<QString, QString>> campos;
};

class PaginaHtml {
public:
    // `url` is where the page came from (its relative addresses are resolved against it);
    // `tipoConteudo` the answer's Content-Type (its charset, when given, wins over the page's).
    static PaginaHtml Le(const QByteArray& corpo, const QString& url, const QByteArray& tipoConteudo = {});

    const QString& url() const { return url_; }
    // The body's text, entities decoded, a line break after each block.
    const QString& texto() const { return texto_; }
    // What lies between the body's start and end tags, as sent (entities kept).
    const QString& htmlInterno() const { return htmlInterno_; }
    const ElementoHtml* porId(const QString& id) const;
    // The absolute address of every image, in the page's order (a data address as written).
    const QStringList& imagens() const { return imagens_; }
    const QStringList& quadros() const { return quadros_; }
    const QList<FormularioHtml>& formularios() const { return formularios_; }

private:
    QString url_, texto_, htmlInterno_;
    QList<ElementoHtml> elementos_;
    QStringList imagens_, quadros_;
    QList<FormularioHtml> formularios_;
    friend struct LeitorPagina;
};

// The body of a form posted: every field of the form, the values of `valores` (field name →
// value) over them, and the submit button's name and value; form-urlencoded in UTF-8.
QByteArray CorpoFormulario(const FormularioHtml& formulario, const QList<QPair<QString, QString>>& valores,
                           const QPair<QString, QString>& botao);

// The text of an HTML fragment with every tag taken out and nothing else changed.
QString SemTags(const QString& html);

} // namespace tulvar::net
