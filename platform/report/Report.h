#pragma once

#include "platform/core/Failure.h"

// Page reports written in code: a report is one or more page layouts printed in sequence; each
// layout has a page header and footer and a body of bands. Bands hold positioned elements
// (texts, rules, boxes, images, barcodes) whose texts are expressions over the report's
// parameters, the fields of its data views and the report's own variables. Measures are in
// millimetres from the top left of the band.

#include "platform/core/Decimal.h"
#include "platform/report/DataSource.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tulvar::report {

class ReportError : public Failure {
public:
    explicit ReportError(const QString& message) : Failure(message) {}
};

// ---- formats --------------------------------------------------------------------------------

// How a field or an aggregate is shown.
struct Format {
    enum class Kind { Text, Number, ShortDate, LongDate, ShortTime, LongTime };
    Kind kind = Kind::Text;
    QString prefix; // "R$ " of "R$ #,##0.00"
    int decimals = 0;
    bool thousands = false;
    bool emptyAsZero = false; // an empty amount prints as 0 ("0,00") instead of nothing
    // The text before a negative amount's digits when the pattern has a section for negatives
    // ("- R$ " of "R$ ,0.00;- R$ ,0.00"); without one the sign goes before the digits.
    std::optional<QString> negativePrefix;
    QString negativeSuffix; // the text after them (")" of "R$ ,0.00;(R$ ,0.00)")
    bool shortest = false;  // the exact value in its shortest form ("2", "1,5", "-0,25")

    // A number pattern: "#,##0.00", "R$ #,##0.00", "0", "0.00", "#,##0", ",0.00" (the same as
    // "#,##0.00"), and a second section after ";" for negative amounts.
    static Format number(const QString& pattern);
    static Format text() { return {}; }
    // A number as a float prints with no format given: no trailing zeros, no thousands.
    static Format shortestNumber() {
        Format f;
        f.kind = Kind::Number;
        f.shortest = true;
        return f;
    }
    static Format shortDate() { return of(Kind::ShortDate); }
    static Format longDate() { return of(Kind::LongDate); }
    static Format shortTime() { return of(Kind::ShortTime); }
    static Format longTime() { return of(Kind::LongTime); }
    static Format of(Kind k) {
        Format f;
        f.kind = k;
        return f;
    }
    Format zeroWhenEmpty() const {
        Format f = *this;
        f.emptyAsZero = true;
        return f;
    }

    QString apply(const std::optional<Decimal>& value) const;
    QString applyDate(const QDate& value) const;
};

// "quarta-feira, 16 de dezembro de 2026", the long date of the reports.
QString longDateText(const QDate& d);

// ---- expressions ----------------------------------------------------------------------------

class Context;

// The report's own values.
enum class Variable { DateShort, DateLong, TimeShort, TimeLong, CurrentPage, TotalPages };

// Which running total an aggregate reads. Auto: the group's in a group band, the data band's in
// its own bands, the whole run's elsewhere.
enum class Scope { Auto, Group, Band, Report };

// A text made of terms joined in order: literals, parameters, fields, variables, aggregates and
// computed pieces.
class Expr {
public:
    Expr() = default;
    Expr(const QString& literal);  // NOLINT: a literal reads naturally as an expression
    Expr(const char* literalUtf8); // NOLINT
    Expr(const char16_t* literal); // NOLINT

    Expr& operator+=(const Expr& o);
    friend Expr operator+(Expr a, const Expr& b) { return a += b; }

    QString evaluate(const Context& c) const;
    bool usesTotalPages() const;
    bool isEmpty() const { return terms_.empty(); }

    struct Term {
        enum class Kind { Literal, Param, Field, Var, Sum, Count, Calc };
        Kind kind = Kind::Literal;
        QString text; // literal, parameter name or column
        QString view; // data view of a field or aggregate; empty: the current one
        Format format;
        Variable var = Variable::DateShort;
        Scope scope = Scope::Auto;
        std::function<QString(const Context&)> calc;
    };
    const std::vector<Term>& terms() const { return terms_; }
    static Term term(Term::Kind k, const QString& text = {}, const QString& view = {}) {
        Term t;
        t.kind = k;
        t.text = text;
        t.view = view;
        return t;
    }
    static Expr of(Term t) {
        Expr e;
        e.terms_.push_back(std::move(t));
        return e;
    }

private:
    std::vector<Term> terms_;
};

Expr lit(const QString& text);
Expr param(const QString& name);
// A column of the current data view (the innermost one being printed), or of a named view.
Expr field(const QString& column, const Format& format = {});
Expr field(const QString& view, const QString& column, const Format& format);
Expr var(Variable v);
Expr sum(const QString& column, const Format& format, Scope scope = Scope::Auto);
Expr sumOf(const QString& view, const QString& column, const Format& format, Scope scope = Scope::Report);
Expr count(Scope scope = Scope::Auto);
Expr calc(std::function<QString(const Context&)> fn);
// "current/total", the page number of the report footers.
Expr pageOfTotal();

// What an expression, a visibility rule or a colour rule may read while the report is laid out.
class Context {
public:
    virtual ~Context() = default;
    virtual QString param(const QString& name) const = 0;
    // Fields of the current row of a view ("" = the innermost view being printed). A view that
    // is not being iterated reads its first row; a view without rows reads as null.
    virtual bool isNull(const QString& view, const QString& column) const = 0;
    virtual QString text(const QString& view, const QString& column) const = 0;
    virtual std::optional<Decimal> decimal(const QString& view, const QString& column) const = 0;
    virtual std::optional<QDate> date(const QString& view, const QString& column) const = 0;
    QString text(const QString& column) const { return text(QString(), column); }
    std::optional<Decimal> decimal(const QString& column) const { return decimal(QString(), column); }
    virtual Decimal sum(const QString& view, const QString& column, Scope scope) const = 0;
    virtual qint64 count(const QString& view, Scope scope) const = 0;
    virtual QString variable(Variable v) const = 0;
    virtual int currentPage() const = 0;
    virtual int totalPages() const = 0;
};

using Rule = std::function<bool(const Context&)>;
using ColourRule = std::function<QColor(const Context&)>; // an invalid colour keeps the element's own

// ---- elements -------------------------------------------------------------------------------

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};
FontSpec arial(double size, bool bold = false);
FontSpec courier(double size, bool bold = false);

enum class Align { Left, Center, Right };
enum class Symbology { Interleaved2of5, Code128, QrCode };

struct Element {
    enum class Kind { Text, Line, Box, Image, Barcode };
    Kind kind = Kind::Text;
    QString name; // for hiding it by name for one run
    QRectF rect;  // mm within the band; a line runs from topLeft to bottomRight
    Expr expr;    // text, image path or barcode data
    FontSpec fontSpec;
    QColor colour = Qt::black;
    QColor fillColour;  // boxes: invalid = not filled
    double penMm = 0.2; // rules and box borders; 0 = no border
    Qt::PenStyle penStyle = Qt::SolidLine;
    Align alignment = Align::Left;
    bool wrapText = false; // wrapped over the box width
    bool growBand = false; // a wrapped text longer than its box makes the band taller
    // A text that does not fit its box is drawn smaller, half a point at a time down to
    // kShrinkFloorPt, until it does: a wrapped one (that does not grow its band) until its lines
    // are no more than the box holds (one at least), a single line until it is no wider than the
    // box. A value whose end matters (a payer's CNPJ after a long name) is then not cut off.
    bool shrinkText = false;
    static constexpr double kShrinkFloorPt = 5.0;
    Symbology symbology = Symbology::Code128;
    bool humanReadable = false;
    Rule visibleWhen;
    ColourRule colourWhen;

    // Builder steps.
    Element& named(const QString& n) {
        name = n;
        return *this;
    }
    Element& font(const FontSpec& f) {
        fontSpec = f;
        return *this;
    }
    Element& bold(bool b = true) {
        fontSpec.bold = b;
        return *this;
    }
    Element& size(double pt) {
        fontSpec.pointSize = pt;
        return *this;
    }
    Element& color(const QColor& c) {
        colour = c;
        return *this;
    }
    Element& fill(const QColor& c) {
        fillColour = c;
        return *this;
    }
    Element& pen(double mm, Qt::PenStyle s = Qt::SolidLine) {
        penMm = mm;
        penStyle = s;
        return *this;
    }
    Element& align(Align a) {
        alignment = a;
        return *this;
    }
    Element& right() { return align(Align::Right); }
    Element& center() { return align(Align::Center); }
    Element& wrap(bool grow = true) {
        wrapText = true;
        growBand = grow;
        return *this;
    }
    Element& shrinkToFit() {
        shrinkText = true;
        return *this;
    }
    Element& withText(bool on = true) {
        humanReadable = on;
        return *this;
    }
    Element& visibleIf(Rule r) {
        visibleWhen = std::move(r);
        return *this;
    }
    Element& colourIf(ColourRule r) {
        colourWhen = std::move(r);
        return *this;
    }
};

Element text(const Expr& e, double x, double y, double w, double h);
Element hline(double x, double y, double w, double penMm = 0.3);
Element vline(double x, double y, double h, double penMm = 0.3);
Element line(double x1, double y1, double x2, double y2, double penMm = 0.3);
Element box(double x, double y, double w, double h, double penMm = 0.2);
Element shadedBox(double x, double y, double w, double h, const QColor& fill = QColor(0xD9, 0xD9, 0xD9));
Element image(const Expr& path, double x, double y, double w, double h);
Element barcode(Symbology s, const Expr& data, double x, double y, double w, double h);

// ---- bands ----------------------------------------------------------------------------------

struct Band {
    QString name;
    double heightMm = 0;
    QList<Element> elements;
    Rule visibleWhen;           // per row: a band whose rule says no takes no room
    bool newPageBefore = false; // starts on a fresh page (unless it would open the body of one)

    Band() = default;
    explicit Band(double h, QString n = {}) : name(std::move(n)), heightMm(h) {}
    Band& add(const Element& e) {
        elements.append(e);
        return *this;
    }
    Band& operator<<(const Element& e) { return add(e); }
    Band& visibleIf(Rule r) {
        visibleWhen = std::move(r);
        return *this;
    }
    Band& pageBreakBefore(bool on = true) {
        newPageBefore = on;
        return *this;
    }
    bool isEmpty() const { return heightMm <= 0 && elements.isEmpty(); }
};

// A break on a change of a key: header before the first row of each group, footer after its last.
struct Group {
    Expr key;
    Band header;
    Band footer;
    bool repeatHeader = false; // the header again at the top of a new page inside the group
    bool newPage = false;      // each group after the first starts on a new page
};

struct DataBand;
// What a body holds, in order: fixed bands (titles, body header and footer, report footer) and
// bands repeated over the rows of a data view.
struct BodyItem {
    std::shared_ptr<Band> band;
    std::shared_ptr<DataBand> data;
};

struct DataBand {
    QString view;
    Band header;              // column captions
    bool repeatHeader = true; // on each new page while the rows go on
    QList<Group> groups;      // outermost first
    Band detail;
    int columnsAcross = 1;       // detail rows two or three across
    double columnWidthMm = 0;    // 0: the body width divided by the columns
    Band footer;                 // after the last row (with its sums)
    bool printWhenEmpty = false; // header and footer even without rows
    // Master-detail: only the rows whose `detailKey` equals the master view's `masterKey`.
    QString masterView, masterKey, detailKey;
    QList<BodyItem> children; // printed after each detail row (detail views of this row)

    explicit DataBand(QString v = {}) : view(std::move(v)) {}
    DataBand& withHeader(const Band& b, bool repeat = true) {
        header = b;
        repeatHeader = repeat;
        return *this;
    }
    DataBand& withDetail(const Band& b) {
        detail = b;
        return *this;
    }
    DataBand& withFooter(const Band& b) {
        footer = b;
        return *this;
    }
    DataBand& across(int n, double widthMm = 0) {
        columnsAcross = n;
        columnWidthMm = widthMm;
        return *this;
    }
    DataBand& groupBy(const Group& g) {
        groups.append(g);
        return *this;
    }
    DataBand& linkedTo(const QString& master, const QString& masterColumn, const QString& detailColumn) {
        masterView = master;
        masterKey = masterColumn;
        detailKey = detailColumn;
        return *this;
    }
    DataBand& child(const DataBand& d) {
        children.append({nullptr, std::make_shared<DataBand>(d)});
        return *this;
    }
    DataBand& child(const Band& b) {
        children.append({std::make_shared<Band>(b), nullptr});
        return *this;
    }
};

// ---- pages ----------------------------------------------------------------------------------

struct PageSize {
    double widthMm = 210;
    double heightMm = 297;
    static PageSize a4() { return {210, 297}; }
    static PageSize a4Landscape() { return {297, 210}; }
    static PageSize letter() { return {215.9, 279.4}; }
    static PageSize mm(double w, double h) { return {w, h}; }
    static PageSize inches(double w, double h) { return {w * 25.4, h * 25.4}; }
    bool operator==(const PageSize&) const = default;
};

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct PageLayout {
    QString name = QStringLiteral("Pagina");
    PageSize size;
    Margins margins;
    Band pageHeader;
    bool headerOnFirstPage = true;
    Band pageFooter; // at the foot of every page
    QList<BodyItem> body;

    PageLayout& add(const Band& b) {
        body.append({std::make_shared<Band>(b), nullptr});
        return *this;
    }
    PageLayout& add(const DataBand& d) {
        body.append({nullptr, std::make_shared<DataBand>(d)});
        return *this;
    }
    double bodyWidth() const { return size.widthMm - margins.left - margins.right; }
};

// ---- the report -----------------------------------------------------------------------------

struct PageDump;
class PageSink;

class Report {
public:
    explicit Report(QString name = QStringLiteral("Relatorio"));

    const QString& name() const { return name_; }
    PageLayout& addPage(const PageSize& size = PageSize::a4(),
                        const QString& name = QStringLiteral("Pagina"));
    QList<PageLayout>& pages() { return pages_; }
    const QList<PageLayout>& pages() const { return pages_; }

    // Named parameters, matched without regard to case; one never set reads as empty.
    void setParam(const QString& name, const QString& value) { params_.insert(name, value); }
    QString param(const QString& name) const;
    const QHash<QString, QString>& params() const { return params_; }

    // Data views by name. The Result overload reads the caller's result, which must outlive the run.
    void bind(const QString& view, std::shared_ptr<const DataSource> source);
    void bind(const QString& view, const db::Result& result);
    void bind(const QString& view, db::Result&& result);
    std::shared_ptr<const DataSource> view(const QString& name) const { return views_.value(name); }
    const QHash<QString, std::shared_ptr<const DataSource>>& views() const { return views_; }

    // Hides the named elements for the next run only.
    void hide(const QString& elementName) { hidden_.insert(elementName); }
    const QSet<QString>& hidden() const { return hidden_; }

    // Lays the report out (two passes, so that "page x of y" knows y) and hands every page to
    // `sink` in order. Ends the run: hidden elements show again on the next one.
    void run(PageSink& sink);
    // Every page as positioned items, for tests and for the preview.
    PageDump dump();

private:
    QString name_;
    QList<PageLayout> pages_;
    QHash<QString, QString> params_;
    QHash<QString, std::shared_ptr<const DataSource>> views_;
    QSet<QString> hidden_;
};

} // namespace tulvar::report
