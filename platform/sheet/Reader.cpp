#include "platform/sheet/Reader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include <QFile>
#include <QHash>

#include <memory>

namespace tulvar::sheet {

namespace {

[[noreturn]] void unreadable(const QString& path, const QString& why) {
    throw SheetError(QStringLiteral("Não foi possível ler a planilha \"%1\".").arg(path), why);
}

// The parts of the workbook's zip file.
class Package {
public:
    explicit Package(const QString& path) : path_(path) {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            unreadable(path, why);
        }
    }
    ~Package() { zip_discard(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }

    QByteArray part(const QString& name) const {
        zip_stat_t st;
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
            unreadable(path_, QStringLiteral("falta a parte %1").arg(name));
        zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!f)
            unreadable(path_, QString::fromUtf8(zip_strerror(zip_)));
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n != zip_int64_t(st.size))
            unreadable(path_, QStringLiteral("parte %1 incompleta").arg(name));
        return data;
    }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

struct XmlDoc {
    explicit XmlDoc(const QString& path, const QByteArray& data) {
        doc = xmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8",
                            XML_PARSE_NONET | XML_PARSE_NOBLANKS);
        if (!doc)
            unreadable(path, QStringLiteral("XML inválido"));
    }
    ~XmlDoc() { xmlFreeDoc(doc); }
    XmlDoc(const XmlDoc&) = delete;
    XmlDoc& operator=(const XmlDoc&) = delete;
    xmlNode* root() const { return xmlDocGetRootElement(doc); }
    xmlDoc* doc;
};

bool is(const xmlNode* n, const char* name) {
    return n && n->type == XML_ELEMENT_NODE &&
           xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The element children of `n` with the local name.
QList<xmlNode*> children(const xmlNode* n, const char* name) {
    QList<xmlNode*> r;
    if (!n)
        return r;
    for (xmlNode* c = n->children; c; c = c->next)
        if (is(c, name))
            r << c;
    return r;
}

xmlNode* child(const xmlNode* n, const char* name) {
    const QList<xmlNode*> c = children(n, name);
    return c.isEmpty() ? nullptr : c.first();
}

QString attr(const xmlNode* n, const char* name) {
    if (!n)
        return {};
    // Attributes of another namespace (r:id) are matched by local name as well.
    for (xmlAttr* a = n->properties; a; a = a->next)
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar*>(name)) == 0) {
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
            return s;
        }
    return {};
}

QString content(const xmlNode* n) {
    if (!n)
        return {};
    xmlChar* v = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each of its runs.
QString stringItem(const xmlNode* si) {
    if (xmlNode* t = child(si, "t"))
        return content(t);
    QString s;
    for (xmlNode* r : children(si, "r"))
        s += content(child(r, "t"));
    return s;
}

std::optional<Decimal> parseNumber(const QString& text) {
    const qsizetype e = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e < 0)
        return Decimal::parse(text);
    std::optional<Decimal> m = Decimal::parse(text.left(e));
    bool ok = false;
    const int exp = text.mid(e + 1).toInt(&ok);
    if (!m || !ok || exp > 18 || exp < -18)
        return std::nullopt;
    const Decimal ten = Decimal::fromInt(10);
    Decimal v = *m;
    for (int i = 0; i < exp; ++i)
        v = v * ten;
    if (exp < 0) {
        Decimal p = Decimal::fromInt(1);
        for (int i = 0; i < -exp; ++i)
            p = p * ten;
        v = v.divided(p, std::min(Decimal::kMaxScale, m->scale() - exp), Rounding::HalfEven);
    }
    return v.normalized();
}

QString builtinFormat(int id) {
    static const QHash<int, QString> f{
        {1, QStringLiteral("0")},        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},    {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},       {10, QStringLiteral("0.00%")},
        {14, QStringLiteral("m/d/yy")},  {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")}, {22, QStringLiteral("m/d/yy h:mm")},
        {49, QStringLiteral("@")},
    };
    return f.value(id);
}

Border borderOf(const QString& style) {
    if (style == u"thin")
        return Border::Thin;
    if (style == u"medium")
        return Border::Medium;
    if (style == u"thick")
        return Border::Thick;
    if (style == u"dashed")
        return Border::Dashed;
    if (style == u"dotted")
        return Border::Dotted;
    if (style == u"double")
        return Border::Double;
    return Border::None;
}

HAlign alignOf(const QString& a) {
    if (a == u"left")
        return HAlign::Left;
    if (a == u"center")
        return HAlign::Center;
    if (a == u"right")
        return HAlign::Right;
    return HAlign::General;
}

// The cell styles (cellXfs) of styles.xml, by index.
QList<CellStyle> readStyles(const Package& pkg, const QString& path) {
    QList<CellStyle> r;
    if (!pkg.has(QStringLiteral("xl/styles.xml")))
        return r;
    const XmlDoc d(path, pkg.part(QStringLiteral("xl/styles.xml")));
    QHash<int, QString> formats;
    for (xmlNode* n : children(child(d.root(), "numFmts"), "numFmt"))
        formats.insert(attr(n, "numFmtId").toInt(), attr(n, "formatCode"));
    QList<bool> bold;
    for (xmlNode* f : children(child(d.root(), "fonts"), "font"))
        bold << (child(f, "b") != nullptr);
    QList<QColor> fills;
    for (xmlNode* f : children(child(d.root(), "fills"), "fill")) {
        xmlNode* p = child(f, "patternFill");
        const QString rgb = attr(child(p, "fgColor"), "rgb");
        fills << (attr(p, "patternType") == u"solid" && rgb.size() == 8 ? QColor(u'#' + rgb.mid(2))
                                                                        : QColor());
    }
    QList<Border> borders;
    for (xmlNode* b : children(child(d.root(), "borders"), "border"))
        borders << borderOf(attr(child(b, "left"), "style"));
    for (xmlNode* xf : children(child(d.root(), "cellXfs"), "xf")) {
        CellStyle s;
        const int fmt = attr(xf, "numFmtId").toInt();
        s.numberFormat = formats.contains(fmt) ? formats.value(fmt) : builtinFormat(fmt);
        s.bold = bold.value(attr(xf, "fontId").toInt(), false);
        s.fill = fills.value(attr(xf, "fillId").toInt());
        s.border = borders.value(attr(xf, "borderId").toInt(), Border::None);
        s.align = alignOf(attr(child(xf, "alignment"), "horizontal"));
        r << s;
    }
    return r;
}

struct SheetEntry {
    QString name;
    QString part;
};

QList<SheetEntry> entries(const Package& pkg, const QString& path) {
    QHash<QString, QString> targets;
    {
        const XmlDoc rels(path, pkg.part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        for (xmlNode* r : children(rels.root(), "Relationship")) {
            QString t = attr(r, "Target");
            t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(attr(r, "Id"), t);
        }
    }
    const XmlDoc wb(path, pkg.part(QStringLiteral("xl/workbook.xml")));
    QList<SheetEntry> r;
    for (xmlNode* s : children(child(wb.root(), "sheets"), "sheet"))
        r.append({attr(s, "name"), targets.value(attr(s, "id"))});
    return r;
}

ReadSheet readEntry(const Package& pkg, const QString& path, const SheetEntry& e) {
    QStringList shared;
    if (pkg.has(QStringLiteral("xl/sharedStrings.xml"))) {
        const XmlDoc sst(path, pkg.part(QStringLiteral("xl/sharedStrings.xml")));
        for (xmlNode* si : children(sst.root(), "si"))
            shared << stringItem(si);
    }
    const QList<CellStyle> styles = readStyles(pkg, path);
    ReadSheet out;
    out.name = e.name;
    const XmlDoc d(path, pkg.part(e.part));
    for (xmlNode* col : children(child(d.root(), "cols"), "col")) {
        const int lo = attr(col, "min").toInt(), hi = attr(col, "max").toInt();
        for (int c = lo; c <= hi && c > 0; ++c)
            out.widths.insert(c, attr(col, "width").toDouble());
    }
    for (xmlNode* row : children(child(d.root(), "sheetData"), "row"))
        for (xmlNode* c : children(row, "c")) {
            const auto [r, k] = parseAddress(attr(c, "r"));
            ReadCell cell;
            cell.style = styles.value(attr(c, "s").toInt());
            const QString t = attr(c, "t");
            const QString v = content(child(c, "v"));
            if (t == u"s")
                cell.text = shared.value(v.toInt());
            else if (t == u"inlineStr")
                cell.text = stringItem(child(c, "is"));
            else if (t == u"str" || t == u"b" || t == u"e")
                cell.text = v;
            else if (!v.isEmpty()) {
                cell.text = v;
                cell.number = parseNumber(v);
            }
            out.cells.insert({r, k}, cell);
        }
    return out;
}

} // namespace

QStringList sheetNames(const QString& path) {
    const Package pkg(path);
    QStringList r;
    for (const SheetEntry& e : entries(pkg, path))
        r << e.name;
    return r;
}

ReadSheet readSheet(const QString& path, int index) {
    const Package pkg(path);
    const QList<SheetEntry> e = entries(pkg, path);
    if (index < 1 || index > e.size())
        throw SheetError(QStringLiteral("A planilha \"%1\" não tem a folha %2.").arg(path).arg(index));
    return readEntry(pkg, path, e[index - 1]);
}

ReadSheet readSheet(const QString& path, const QString& name) {
    const Package pkg(path);
    for (const SheetEntry& e : entries(pkg, path))
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return readEntry(pkg, path, e);
    throw SheetError(QStringLiteral("A planilha \"%1\" não tem a folha \"%2\".").arg(path, name));
}

QDate dateFromSerial(const Decimal& serial) {
    return QDate(1899, 12, 30).addDays(serial.toInt64(Rounding::Floor));
}

} // namespace tulvar::sheet
