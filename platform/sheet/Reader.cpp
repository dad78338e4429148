/*
 * Reads one sheet of an .xlsx workbook into cells, styles and column widths. Package opens the zip
 * and inflates single parts under a size bound, and XmlDoc parses each part and checks its
 * namespace. entries follows the workbook's relationships from sheet names to parts; readEntry
 * then loads the shared strings and styles before the cells, which refer to both by index. Faults
 * in the file go through unreadable as SheetError, and each public call opens the workbook anew.
 */
#include "platform/sheet/Reader.h"

#include "platform/fiscal/Xml.h"

#include <libxml/tree.h>
#include <zip.h>

#include <QFile>
#include <QHash>

#include <cstring>
#include <memory>

namespace tulvar::sheet {

namespace {

// Every part but the relationships must have its root in this namespace. A workbook saved as
// Strict Open XML uses others and is refused.
constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
// The most a sheet of a workbook holds.
constexpr int kMaxRows = 1048576;
// These bounds also limit the work a file can ask for, as column ranges are expanded one column at
// a time.
constexpr int kMaxColumns = 16384;

// Being noreturn, it lets callers go on after a failed check without an else. The first text is
// the message, `why` the detail.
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
            // zip_open gives only a code here, as there is no archive to ask; the temporary
            // zip_error_t turns it into text and has to be released before the throw.
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            unreadable(path, why);
        }
    }
    // The archive is only read, so it is discarded rather than closed with changes. When the
    // constructor throws, this does not run.
    ~Package() { zip_discard(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), 0) >= 0; }

    // A part inflated, read in pieces up to the bound: a size the directory states past it is
    // refused before anything is allocated, and a part that inflates to more than it stated (or
    // to less) is refused as soon as it shows.
    QByteArray part(const QString& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.toUtf8().constData(), 0, &st) != 0)
            unreadable(path_, QStringLiteral("falta a parte %1").arg(name));
        const quint64 limit = quint64(fiscal::LimiteXml(fiscal::TipoXml::Planilha));
        // libzip marks in `valid` which fields it filled in; without this bit st.size means
        // nothing and the bounds below would rest on it.
        if (!(st.valid & ZIP_STAT_SIZE))
            unreadable(path_, QStringLiteral("a parte %1 não diz o seu tamanho").arg(name));
        if (st.size > limit)
            unreadable(path_, QStringLiteral("a parte %1 é grande demais: %2 MB, o limite é %3 MB")
                                  .arg(name)
                                  .arg(st.size / (1024 * 1024))
                                  .arg(limit / (1024 * 1024)));
        zip_file_t* f = zip_fopen(zip_, name.toUtf8().constData(), 0);
        if (!f)
            unreadable(path_, QString::fromUtf8(zip_strerror(zip_)));
        // Closes the part on every way out, including the throws in the loop.
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> closer(f, &zip_fclose);
        QByteArray data;
        // Can reserve the stated size in one go because it has already been held to the limit.
        data.reserve(qsizetype(st.size));
        char piece[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(f, piece, sizeof piece);
            if (n < 0)
                unreadable(path_, QStringLiteral("parte %1 ilegível: %2")
                                      .arg(name, QString::fromUtf8(zip_file_strerror(f))));
            if (n == 0)
                break;
            // Checked before the append, so data never grows past the stated size.
            if (quint64(data.size()) + quint64(n) > st.size)
                unreadable(path_, QStringLiteral("a parte %1 é maior do que diz").arg(name));
            data.append(piece, qsizetype(n));
        }
        if (quint64(data.size()) != st.size)
            unreadable(path_, QStringLiteral("parte %1 incompleta").arg(name));
        return data;
    }

private:
    QString path_;
    zip_t* zip_ = nullptr;
};

// A part read by the program's one rule for outside XML (bounded, no document type), its root
// in the namespace the part's kind has.
struct XmlDoc {
    // Parses the part and checks its root; `ns` is given only for the relationships, which have a
    // namespace of their own.
    XmlDoc(const QString& path, const QByteArray& data, const char* ns = kMain) {
        try {
            doc = fiscal::DocumentoXml::le(data, fiscal::TipoXml::Planilha);
        } catch (const fiscal::FalhaXml& f) {
            // The XML layer's failure is turned into a SheetError, so callers of this reader see
            // the same kind of error for a bad zip and for bad XML.
            unreadable(path, QStringLiteral("XML inválido: ") + f.message());
        }
        // The tests run in this order because strcmp must not be given a null namespace.
        if (!root() || fiscal::NamespaceDe(root()) == nullptr ||
            std::strcmp(fiscal::NamespaceDe(root()), ns) != 0)
            unreadable(path, QStringLiteral("XML inválido: a parte não é do formato da planilha"));
    }
    xmlNode* root() const { return doc.raiz(); }
    fiscal::DocumentoXml doc;
};

// The element children of `n` with the name, in its namespace.
QList<xmlNode*> children(const xmlNode* n, const char* name) {
    return fiscal::Filhos(const_cast<xmlNode*>(n), name);
}

xmlNode* child(const xmlNode* n, const char* name) {
    return fiscal::Primeiro(const_cast<xmlNode*>(n), name);
}

QString attr(const xmlNode* n, const char* name) {
    if (!n)
        return {};
    // Attributes of another namespace (r:id) are matched by local name as well.
    for (xmlAttr* a = n->properties; a; a = a->next)
        if (xmlStrcmp(a->name, reinterpret_cast<const xmlChar*>(name)) == 0) {
            // libxml2 hands back a copy that the caller frees. It may be null for an empty
            // attribute, which fromUtf8 turns into an empty string.
            xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
            const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
            xmlFree(v);
            return s;
        }
    return {};
}

// A whole number the file gives (an index, a bound): one that does not read is the file's fault.
int number(const QString& path, const xmlNode* n, const char* name, int fallback = 0) {
    const QString t = attr(n, name).trimmed();
    // A missing or blank attribute is not an error: a cell without "s", for one, gets style 0.
    if (t.isEmpty())
        return fallback;
    bool ok = false;
    const int v = t.toInt(&ok);
    // Negative values and those too big for an int are refused too, so callers can use the result
    // as an index after checking only the upper end.
    if (!ok || v < 0)
        unreadable(
            path,
            QStringLiteral("o atributo %1 não é um número: \"%2\"").arg(QLatin1String(name), t.left(20)));
    return v;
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
    // A plain item has its own <t>. Otherwise the runs are joined in order, their formatting lost:
    // "Total " and "geral" give "Total geral".
    if (xmlNode* t = child(si, "t"))
        return content(t);
    QString s;
    for (xmlNode* r : children(si, "r"))
        s += content(child(r, "t"));
    return s;
}

// Reads a number with or without an exponent in decimal arithmetic, so no binary rounding creeps
// in. "1.25E2" is 1.25 multiplied by ten twice, 125. Text that does not read gives nothing.
std::optional<Decimal> parseNumber(const QString& text) {
    const qsizetype e = text.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e < 0)
        return Decimal::parse(text);
    std::optional<Decimal> m = Decimal::parse(text.left(e));
    bool ok = false;
    const int exp = text.mid(e + 1).toInt(&ok);
    // Exponents beyond 18 either way give nothing, which also keeps the loops below short.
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
        // The quotient needs as many more decimals as the exponent takes away: for "1.5E-3" the
        // scale is 1 + 3 = 4 and the result 0.0015. Only past kMaxScale does rounding come in.
        v = v.divided(p, std::min(Decimal::kMaxScale, m->scale() - exp), Rounding::HalfEven);
    }
    return v.normalized();
}

// Format ids with a fixed meaning, which a workbook uses without declaring them in numFmts. An id
// not in the table gives an empty format.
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

// A style not named here, such as "hair", counts as no border.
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

// Other alignments, and a missing one, become General.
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
    // The list stays empty when the workbook has no styles part; cells then get a default
    // CellStyle from value().
    QList<CellStyle> r;
    if (!pkg.has(QStringLiteral("xl/styles.xml")))
        return r;
    const XmlDoc d(path, pkg.part(QStringLiteral("xl/styles.xml")));
    QHash<int, QString> formats;
    for (xmlNode* n : children(child(d.root(), "numFmts"), "numFmt"))
        formats.insert(number(path, n, "numFmtId"), attr(n, "formatCode"));
    // Fonts, fills and borders are referred to by position, so each element must add exactly one
    // entry, even one that sets nothing.
    QList<bool> bold;
    for (xmlNode* f : children(child(d.root(), "fonts"), "font"))
        bold << (child(f, "b") != nullptr);
    QList<QColor> fills;
    for (xmlNode* f : children(child(d.root(), "fills"), "fill")) {
        xmlNode* p = child(f, "patternFill");
        // The colour is written as alpha, red, green, blue: "FFFF0000" loses its first two digits
        // and becomes "#FF0000". A pattern other than solid, or a colour given by theme rather
        // than by rgb, leaves an invalid QColor, meaning no fill.
        const QString rgb = attr(child(p, "fgColor"), "rgb");
        fills << (attr(p, "patternType") == u"solid" && rgb.size() == 8 ? QColor(u'#' + rgb.mid(2))
                                                                        : QColor());
    }
    QList<Border> borders;
    // The left edge stands for the whole cell; the other sides are not looked at.
    for (xmlNode* b : children(child(d.root(), "borders"), "border"))
        borders << borderOf(attr(child(b, "left"), "style"));
    for (xmlNode* xf : children(child(d.root(), "cellXfs"), "xf")) {
        CellStyle s;
        const int fmt = number(path, xf, "numFmtId");
        // A format the file declares wins over the built-in one with the same id.
        s.numberFormat = formats.contains(fmt) ? formats.value(fmt) : builtinFormat(fmt);
        // value() answers with its default when an index lies past the end of its list, so such a
        // reference does not fail the file.
        s.bold = bold.value(number(path, xf, "fontId"), false);
        s.fill = fills.value(number(path, xf, "fillId"));
        s.border = borders.value(number(path, xf, "borderId"), Border::None);
        s.align = alignOf(attr(child(xf, "alignment"), "horizontal"));
        r << s;
    }
    return r;
}

struct SheetEntry {
    QString name;
    QString part;
};

// Lists the sheets in workbook order, each with the zip name of its part. The workbook gives only
// a relationship id, so the relationships are read first into a table from id to part.
QList<SheetEntry> entries(const Package& pkg, const QString& path) {
    QHash<QString, QString> targets;
    {
        const XmlDoc rels(path, pkg.part(QStringLiteral("xl/_rels/workbook.xml.rels")), kRelationships);
        for (xmlNode* r : children(rels.root(), "Relationship")) {
            QString t = attr(r, "Target");
            // A target is absolute in the package or relative to xl/: "/xl/worksheets/sheet1.xml"
            // and "worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml".
            t = t.startsWith(u'/') ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(attr(r, "Id"), t);
        }
    }
    const XmlDoc wb(path, pkg.part(QStringLiteral("xl/workbook.xml")));
    QList<SheetEntry> r;
    // "id" finds r:id by its local name; the sheetId attribute has another name and is not taken
    // for it.
    for (xmlNode* s : children(child(wb.root(), "sheets"), "sheet"))
        r.append({attr(s, "name"), targets.value(attr(s, "id"))});
    return r;
}

// Gathers one sheet. Shared strings and styles are loaded whole first, since a cell may point at
// any of them.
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
    // Column ranges do not overlap, so all of them together span at most the sheet's columns.
    int spanned = 0;
    for (xmlNode* col : children(child(d.root(), "cols"), "col")) {
        const int lo = number(path, col, "min"), hi = number(path, col, "max");
        // The order matters: the range is checked before its length is added, so each step adds at
        // most 16384 and the sum cannot overflow. A second range of 1 to 16384 is refused here,
        // before the loop below expands it.
        if (lo < 1 || hi < lo || hi > kMaxColumns || (spanned += hi - lo + 1) > kMaxColumns)
            unreadable(path, QStringLiteral("colunas fora da planilha: %1 a %2").arg(lo).arg(hi));
        bool ok = false;
        const double width = attr(col, "width").toDouble(&ok);
        // A width that is missing or does not read is kept as 0.0.
        for (int c = lo; c <= hi; ++c)
            out.widths.insert(c, ok ? width : 0.0);
    }
    for (xmlNode* row : children(child(d.root(), "sheetData"), "row"))
        for (xmlNode* c : children(row, "c")) {
            // r is the row and k the column of an address such as "B3".
            const auto [r, k] = parseAddress(attr(c, "r"));
            if (r > kMaxRows || k > kMaxColumns)
                unreadable(path, QStringLiteral("célula fora da planilha: %1").arg(attr(c, "r")));
            ReadCell cell;
            cell.style = styles.value(number(path, c, "s"));
            const QString t = attr(c, "t");
            const QString v = content(child(c, "v"));
            // The value is a zero-based place in the shared strings: "3" is the fourth. One
            // outside the list is refused, as no text could be shown for it.
            if (t == u"s") {
                bool ok = false;
                const int i = v.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= shared.size())
                    unreadable(
                        path, QStringLiteral("a célula %1 aponta um texto que não existe").arg(attr(c, "r")));
                cell.text = shared.at(i);
            } else if (t == u"inlineStr")
                cell.text = stringItem(child(c, "is"));
            else if (t == u"str" || t == u"b" || t == u"e")
                cell.text = v;
            else if (!v.isEmpty()) {
                // The text stays as the file writes it even when parseNumber gives nothing, so a
                // value such as "1E30" is kept without a number.
                cell.text = v;
                cell.number = parseNumber(v);
            }
            // Cells without a value go in as well, so their fill and border are not lost.
            out.cells.insert({r, k}, cell);
        }
    return out;
}

} // namespace

QStringList sheetNames(const QString& path) {
    // Only the relationships and the workbook part are inflated here, not the sheets.
    const Package pkg(path);
    QStringList r;
    for (const SheetEntry& e : entries(pkg, path))
        r << e.name;
    return r;
}

// `index` counts from 1 in workbook order, hence the e[index - 1] below.
ReadSheet readSheet(const QString& path, int index) {
    const Package pkg(path);
    const QList<SheetEntry> e = entries(pkg, path);
    if (index < 1 || index > e.size())
        throw SheetError(QStringLiteral("A planilha \"%1\" não tem a folha %2.").arg(path).arg(index));
    return readEntry(pkg, path, e[index - 1]);
}

// The name is compared without regard to case, and the first match is read.
ReadSheet readSheet(const QString& path, const QString& name) {
    const Package pkg(path);
    for (const SheetEntry& e : entries(pkg, path))
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return readEntry(pkg, path, e);
    throw SheetError(QStringLiteral("A planilha \"%1\" não tem a folha \"%2\".").arg(path, name));
}

// Counts whole days from 30 December 1899, which puts serial 61 on 1 March 1900. The fraction is
// the time of day and is dropped: 45000.75 gives 15 March 2023.
QDate dateFromSerial(const Decimal& serial) {
    return QDate(1899, 12, 30).addDays(serial.toInt64(Rounding::Floor));
}

} // namespace tulvar::sheet
