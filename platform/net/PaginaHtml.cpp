/*
 * Turns the bytes of a web answer into a page of plain values and turns a form of that page back
 * into a request body. Le decodes the bytes to one QString, cuts the inner HTML out of it, then
 * parses it with libxml2 and lets LeitorPagina walk the tree twice, once for the text and once for
 * elements, forms, images and frames. Both walks write into the same PaginaHtml, which keeps no
 * pointer to the tree, so the tree is freed when Le ends. CorpoFormulario starts from the fields
 * that the second walk collected.
 */
#include "platform/net/PaginaHtml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

namespace tulvar::net {

namespace {

// Takes UTF-8, so accented literals passed to it must be stored as UTF-8 in the source.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The page's charset: the answer's header first, then the page's own declaration.
QByteArray Charset(const QByteArray& corpo, const QByteArray& tipoConteudo) {
    // Matches the header form and both meta forms: "text/html; charset=ISO-8859-1" gives
    // "iso-8859-1", and an optional quote is skipped before the name.
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = re.match(QString::fromLatin1(tipoConteudo));
    // Only the first 4096 bytes are searched. Latin-1 maps every byte to one character, so this
    // search works before the real charset is known.
    if (!m.hasMatch())
        m = re.match(QString::fromLatin1(corpo.left(4096)));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

// Windows 1252: Latin-1 but for 0x80 to 0x9F (the five codes it leaves free read as themselves).
QString DeWindows1252(const QByteArray& bytes) {
    static const char16_t faixa[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString r(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed, in which case a byte such as 0x80 would be negative; the cast keeps
        // the comparison and the table index in range.
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Byte 0x80 reads faixa[0] and 0x9F reads faixa[31]; 0xE7 lies outside the range and is
        // its own code point.
        r[i] = QChar(b >= 0x80 && b < 0xA0 ? faixa[b - 0x80] : char16_t(b));
    }
    return r;
}

QString Decodifica(const QByteArray& corpo, const QByteArray& charset) {
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        QStringDecoder d(QStringDecoder::Utf8);
        const QString t = d.decode(corpo);
        // A decoding error only counts against a page that declared nothing. One that declared
        // UTF-8 keeps this text, with replacement characters where its bytes are bad.
        if (!d.hasError() || !charset.isEmpty())
            return t;
    }
    // What is no UTF-8 is taken as the code page Brazilian pages use when they say nothing.
    return DeWindows1252(corpo);
}

QString Atributo(xmlNodePtr n, const char* nome) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
    if (!v)
        return {};
    // xmlGetProp hands over an allocated copy, so the value is copied into the QString before
    // xmlFree. A missing attribute and an empty one both come back as an empty string; TemAtributo
    // tells them apart.
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return r;
}

bool TemAtributo(xmlNodePtr n, const char* nome) {
    return xmlHasProp(n, reinterpret_cast<const xmlChar*>(nome)) != nullptr;
}

QString Nome(xmlNodePtr n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(n->name)).toLower();
}

QString Conteudo(xmlNodePtr n) {
    xmlChar* c = xmlNodeGetContent(n);
    const QString r = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
    xmlFree(c);
    return r;
}

bool Bloco(const QString& tag) {
    // "span" is in the list although it is an inline element, so the text of neighbouring spans
    // ends up on separate lines.
    static const QStringList blocos = {S("br"),    S("p"),  S("div"),  S("tr"),       S("li"),
                                       S("table"), S("h1"), S("h2"),   S("h3"),       S("h4"),
                                       S("h5"),    S("h6"), S("form"), S("fieldset"), S("span")};
    return blocos.contains(tag);
}

// A relative address is resolved against the page's: "c.gif" on a page at /a/b.html gives
// /a/c.gif. An empty one gives the page's own address, which is how a form without an action posts
// back to its page.
QString Absoluto(const QString& base, const QString& endereco) {
    const QString e = endereco.trimmed();
    if (e.startsWith(S("data:"), Qt::CaseInsensitive))
        return e;
    return QUrl(base).resolved(QUrl(e)).toString();
}

QString Corpo(const QString& html) {
    static const QRegularExpression inicio(QStringLiteral("<body[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression fim(QStringLiteral("</body\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Without a body start tag the whole document counts as the body; without an end tag the body
    // runs to the end of the document.
    const QRegularExpressionMatch m = inicio.match(html);
    if (!m.hasMatch())
        return html;
    const qsizetype de = m.capturedEnd();
    qsizetype ate = html.size();
    QRegularExpressionMatchIterator it = fim.globalMatch(html, de);
    // The last closing tag wins, so a "</body>" written inside a script does not cut the body
    // short.
    while (it.hasNext())
        ate = it.next().capturedStart();
    return html.mid(de, ate - de);
}

} // namespace

struct LeitorPagina {
    PaginaHtml& p;

    // Appends the text below the node in document order. The break comes after the element's own
    // content: "a<br>b" in a div gives "a", a break, "b" and another break.
    void texto(xmlNodePtr n) {
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                p.texto_ += QString::fromUtf8(reinterpret_cast<const char*>(c->content));
            } else if (c->type == XML_ELEMENT_NODE) {
                const QString tag = Nome(c);
                if (tag == u"script" || tag == u"style" || tag == u"noscript")
                    continue;
                texto(c);
                if (Bloco(tag))
                    p.texto_ += u'\n';
            }
        }
    }

    // Adds what the control contributes to its form's fields. A control outside a form, disabled
    // or without a name contributes nothing, though elementos still records it as an element.
    void campo(xmlNodePtr n, const QString& tag, int formulario) {
        if (formulario < 0 || TemAtributo(n, "disabled"))
            return;
        const QString nome = Atributo(n, "name");
        if (nome.isEmpty())
            return;
        // A reference into the form list; it stays valid because nothing in this method adds a
        // form.
        QList<QPair<QString, QString>>& campos = p.formularios_[formulario].campos;
        if (tag == u"input") {
            const QString tipo = Atributo(n, "type").toLower();
            if (tipo == u"submit" || tipo == u"button" || tipo == u"image" || tipo == u"reset" ||
                tipo == u"file")
                return;
            if ((tipo == u"checkbox" || tipo == u"radio") && !TemAtributo(n, "checked"))
                return;
            const QString valor = Atributo(n, "value");
            // A checked box without a value attribute sends "on", as browsers do, but one with
            // value="" sends the empty string. That is why the attribute's presence is tested and
            // not its text.
            campos << qMakePair(nome, (tipo == u"checkbox" || tipo == u"radio") && !TemAtributo(n, "value")
                                          ? S("on")
                                          : valor);
        } else if (tag == u"textarea") {
            campos << qMakePair(nome, Conteudo(n));
        } else if (tag == u"select") {
            xmlNodePtr escolhida = nullptr, primeira = nullptr;
            for (xmlNodePtr o = n->children; o; o = o->next)
                if (o->type == XML_ELEMENT_NODE && Nome(o) == u"option") {
                    if (!primeira)
                        primeira = o;
                    if (!escolhida && TemAtributo(o, "selected"))
                        escolhida = o;
                }
            // The first option marked selected is sent, or else the first option. An option
            // without a value attribute sends its trimmed text.
            if (xmlNodePtr o = escolhida ? escolhida : primeira)
                campos << qMakePair(nome,
                                    TemAtributo(o, "value") ? Atributo(o, "value") : Conteudo(o).trimmed());
        }
    }

    // Walks the tree depth first, so the lists fill in document order. `formulario` is the index
    // of the enclosing form; each level works on its own copy `f`, so an element after a form does
    // not inherit that form's index.
    void elementos(xmlNodePtr n, int formulario) {
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            const QString tag = Nome(c);
            int f = formulario;
            if (tag == u"form") {
                FormularioHtml novo;
                novo.acao = Absoluto(p.url_, Atributo(c, "action"));
                novo.metodo = Atributo(c, "method").toUpper() == u"POST" ? "POST" : "GET";
                // The form is added before its children are visited, since campo writes their
                // fields into it by index. An index also stays good when a later form makes the
                // list grow.
                p.formularios_ << novo;
                f = int(p.formularios_.size() - 1);
            }
            const bool controle =
                tag == u"input" || tag == u"select" || tag == u"textarea" || tag == u"button";
            if (controle)
                campo(c, tag, f);
            if (tag == u"img")
                p.imagens_ << Absoluto(p.url_, Atributo(c, "src"));
            if ((tag == u"iframe" || tag == u"frame") && !Atributo(c, "src").trimmed().isEmpty())
                p.quadros_ << Absoluto(p.url_, Atributo(c, "src"));
            // Controls are recorded even without an id. A button is recorded here with its form,
            // although campo adds no field for it.
            if (controle || TemAtributo(c, "id"))
                p.elementos_ << ElementoHtml{tag,
                                             Atributo(c, "id"),
                                             Atributo(c, "name"),
                                             Atributo(c, "type").toLower(),
                                             Atributo(c, "value"),
                                             Atributo(c, "src"),
                                             f};
            elementos(c, f);
        }
    }
};

PaginaHtml PaginaHtml::Le(const QByteArray& corpo, const QString& url, const QByteArray& tipoConteudo) {
    if (corpo.trimmed().isEmpty() || corpo.contains('\0'))
        throw FalhaPagina(S("O portal respondeu com uma página que não pôde ser lida."), url);
    const QString html = Decodifica(corpo, Charset(corpo, tipoConteudo));
    // The text is encoded again as UTF-8 and the parser is told so, which keeps it from following
    // a charset declaration that no longer describes the bytes.
    const QByteArray utf8 = html.toUtf8();
    // No network and no entity from outside: the parser reads only these bytes.
    htmlDocPtr doc =
        htmlReadMemory(utf8.constData(), int(utf8.size()), url.toUtf8().constData(), "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS);
    // Frees the tree on the normal return and when the missing root throws.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> dono(doc, &xmlFreeDoc);
    xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!raiz)
        throw FalhaPagina(S("O portal respondeu com uma página que não pôde ser lida."), url);
    PaginaHtml p;
    p.url_ = url;
    p.htmlInterno_ = Corpo(html);
    LeitorPagina l{p};
    xmlNodePtr body = raiz;
    // The text comes from the body alone, with the root standing in when there is none. The
    // elements are read from the root, so frames outside a body are found too.
    for (xmlNodePtr c = raiz->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && Nome(c) == u"body")
            body = c;
    l.texto(body);
    l.elementos(raiz, -1);
    return p;
}

// Returns the first match in document order, or null. The pointer leads into this page's own list,
// so it must not be used after the page is gone.
const ElementoHtml* PaginaHtml::porId(const QString& id) const {
    for (const ElementoHtml& e : elementos_)
        if (e.id == id)
            return &e;
    return nullptr;
}

QByteArray CorpoFormulario(const FormularioHtml& f, const QList<QPair<QString, QString>>& valores,
                           const QPair<QString, QString>& botao) {
    QList<QPair<QString, QString>> campos = f.campos;
    for (const auto& [nome, valor] : valores) {
        // A value replaces the first field of its name and keeps its position; a name the form
        // lacks is appended. Fields a=1 and b=2 with b set to "x y" and the button ok=Go give
        // "a=1&b=x%20y&ok=Go".
        auto it = std::find_if(campos.begin(), campos.end(), [&](const auto& c) { return c.first == nome; });
        if (it != campos.end())
            it->second = valor;
        else
            campos << qMakePair(nome, valor);
    }
    if (!botao.first.isEmpty())
        campos << botao;
    QByteArray r;
    for (const auto& [nome, valor] : campos) {
        if (!r.isEmpty())
            r += '&';
        // Both sides are percent-encoded, so a "&" or "=" inside a value cannot be taken for a
        // separator.
        r += QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
    }
    return r;
}

QString SemTags(const QString& html) {
    QString r;
    r.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        const QChar d = i + 1 < html.size() ? html.at(i + 1) : QChar();
        // A "<" opens a tag only before a letter, "/", "!" or "?": "1 < 2<br>ok" becomes "1 <
        // 2ok".
        if (c == u'<' && (d.isLetter() || d == u'/' || d == u'!' || d == u'?')) {
            const qsizetype fim = html.indexOf(u'>', i + 1);
            // A tag that is never closed drops the rest of the fragment.
            if (fim < 0)
                break;
            i = fim;
            continue;
        }
        r += c;
    }
    return r;
}

} // namespace tulvar::net
