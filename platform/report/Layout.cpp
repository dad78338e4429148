// The layout engine: walks the page layouts and their bands over the data views, breaks pages,
// repeats headers, keeps the running totals and hands each finished page to a sink. When a text
// asks for the page count the run is laid out twice: the first pass only counts pages.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Barcode.h"
#include "platform/report/Page.h"
#include "platform/report/TextMeasure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace tulvar::report {

namespace {

// The separator keeps view "ab" with column "c" apart from "a" with "bc". An empty column gives
// the key of the view's row count.
QString key(const QString& view, const QString& column) {
    return view.toLower() + u'\x1f' + column.toLower();
}

enum class Role { Static, PageHeader, PageFooter, ColumnHeader, GroupHeader, GroupFooter, Detail, Footer };

// One running data band. Frames live in the calls of runData, and frames_ points at them from the
// outermost to the innermost, so a nested band can read the current row of each band around it.
struct Frame {
    const DataBand* band = nullptr;
    std::shared_ptr<const DataSource> src;
    QList<int> rows;
    int pos = -1; // the current row of the source
    // By group index: the header has been printed and the footer has not begun. openPage repeats
    // only the headers of these groups.
    std::vector<bool> open;
    bool headerPrinted = false;
    int col = 0;          // next column of a detail printed across
    double rowHeight = 0; // tallest cell of the current row across
};

// Totals of one column of a view, or its row counts when the key has no column. A row is added to
// all levels at once; they differ in when they are cleared. The report level never is, the band
// level is at each start of the data band, and groups[i] also when group i or one outside it
// opens.
struct Accumulator {
    Decimal report, band;
    std::vector<Decimal> groups;
    qint64 countReport = 0, countBand = 0;
    std::vector<qint64> groupCounts;
};

// A band evaluated for one placement: its items relative to the band's top left and its height.
struct Prepared {
    double height = 0;
    std::vector<PageItem> items;
};

// Makes one pass over a report and is itself the Context its texts are evaluated against, so what
// a field or total means depends on frames_ and on the role set at that moment. With emitItems
// false it places bands for their heights and makes no items. Each Engine serves one run: page
// number and report totals are not cleared for a second.
class Engine final : public Context {
public:
    Engine(const Report& r, QDateTime stamp, int totalPages, bool emitItems, PageSink* sink)
        : r_(r), stamp_(std::move(stamp)), total_(totalPages), emit_(emitItems), sink_(sink) {
        // Must come before bands are evaluated: sum() throws for a column without an accumulator,
        // and rows already passed would be missing from it.
        collectAggregates();
    }

    int run() {
        for (const PageLayout& layout : r_.pages()) {
            layout_ = &layout;
            firstOfLayout_ = true;
            openPage();
            for (const BodyItem& item : layout.body)
                runItem(item);
            closePage();
        }
        return pageNo_;
    }

    // ---- Context ----
    QString param(const QString& name) const override { return r_.param(name); }

    // A row below 0 means the view has no current row; this and the next three methods read that
    // as a null cell. An unbound view or an unknown column throws in locate instead.
    bool isNull(const QString& view, const QString& column) const override {
        auto [src, row, col] = locate(view, column);
        return row < 0 || src->isNull(row, col);
    }
    QString text(const QString& view, const QString& column) const override {
        auto [src, row, col] = locate(view, column);
        return row < 0 ? QString() : src->text(row, col);
    }
    std::optional<Decimal> decimal(const QString& view, const QString& column) const override {
        auto [src, row, col] = locate(view, column);
        if (row < 0)
            return std::nullopt;
        return src->decimal(row, col);
    }
    std::optional<QDate> date(const QString& view, const QString& column) const override {
        auto [src, row, col] = locate(view, column);
        if (row < 0)
            return std::nullopt;
        return src->date(row, col);
    }
    // Gives the total as it stands now. A row is added after its detail is placed, so a detail
    // does not see its own row yet, a group header first printed sees zero for its group, and the
    // group's footer sees all its rows.
    Decimal sum(const QString& view, const QString& column, Scope scope) const override {
        const QString v = resolveView(view);
        const auto it = acc_.constFind(key(v, column));
        if (it == acc_.cend())
            throw ReportError(u"Total de campo não preparado: " + v + u"." + column);
        switch (level(v, scope)) {
        case Level::Group:
            return it->groups.at(size_t(roleGroup_));
        case Level::Band:
            return it->band;
        case Level::Report:
            break;
        }
        return it->report;
    }
    qint64 count(const QString& view, Scope scope) const override {
        const QString v = resolveView(view);
        const auto it = acc_.constFind(key(v, QString()));
        if (it == acc_.cend())
            return 0;
        switch (level(v, scope)) {
        case Level::Group:
            return it->groupCounts.at(size_t(roleGroup_));
        case Level::Band:
            return it->countBand;
        case Level::Report:
            break;
        }
        return it->countReport;
    }
    QString variable(Variable v) const override {
        switch (v) {
        case Variable::DateShort:
            return formatDate(stamp_.date());
        case Variable::DateLong:
            return longDateText(stamp_.date());
        case Variable::TimeShort:
            return stamp_.time().toString(QStringLiteral("HH:mm"));
        case Variable::TimeLong:
            return stamp_.time().toString(QStringLiteral("HH:mm:ss"));
        case Variable::CurrentPage:
            return QString::number(pageNo_);
        case Variable::TotalPages:
            return QString::number(totalPages());
        }
        return QString();
    }
    int currentPage() const override { return pageNo_; }
    // While pages are being counted total_ is 0, and the current page stands in for it.
    int totalPages() const override { return total_ > 0 ? total_ : pageNo_; }

private:
    enum class Level { Group, Band, Report };

    // ---- aggregates ----
    void collectAggregates() {
        for (const PageLayout& p : r_.pages()) {
            QString last;
            collectBand(p.pageHeader, QString());
            collectBand(p.pageFooter, QString());
            collectItems(p.body, QString(), last);
        }
    }
    // Mirrors the way views are resolved at run time: `last` plays the part of lastView_ for a
    // plain band that follows a data band, while a band among a data band's children takes that
    // data band's view.
    void collectItems(const QList<BodyItem>& items, const QString& enclosing, QString& last) {
        for (const BodyItem& it : items) {
            if (it.band) {
                collectBand(*it.band, enclosing.isEmpty() ? last : enclosing);
            } else if (it.data) {
                const DataBand& d = *it.data;
                // The view's group count first: the sums of its bands take theirs from it.
                ensure(d.view, QString(), int(d.groups.size()));
                collectBand(d.header, d.view);
                collectBand(d.detail, d.view);
                collectBand(d.footer, d.view);
                for (const Group& g : d.groups) {
                    collectBand(g.header, d.view);
                    collectBand(g.footer, d.view);
                }
                QString inner;
                collectItems(d.children, d.view, inner);
                last = d.view;
            }
        }
    }
    // A Sum without a view gets the one in force at its place. Page headers and footers have none,
    // so their sums must name it, or the report fails before its first page.
    void collectBand(const Band& b, const QString& view) {
        for (const Element& e : b.elements)
            for (const Expr::Term& t : e.expr.terms())
                if (t.kind == Expr::Term::Kind::Sum) {
                    const QString v = t.view.isEmpty() ? view : t.view;
                    if (v.isEmpty())
                        throw ReportError(u"Total sem visão de dados: " + t.text);
                    ensure(v, t.text, 0);
                }
    }
    void ensure(const QString& view, const QString& column, int groups) {
        Accumulator& a = acc_[key(view, column)];
        if (int(a.groups.size()) < groups) {
            a.groups.resize(size_t(groups));
            a.groupCounts.resize(size_t(groups));
        }
        // Sums of a view share the group count of its data band.
        const int g = int(acc_[key(view, QString())].groups.size());
        if (int(a.groups.size()) < g) {
            a.groups.resize(size_t(g));
            a.groupCounts.resize(size_t(g));
        }
        viewsWithSums_.insert(view.toLower());
    }
    // Runs at each start of a data band, so a detail under a master begins from zero for each
    // master row. Report totals run on.
    void resetBand(const QString& view) {
        for (auto it = acc_.begin(); it != acc_.end(); ++it)
            if (it.key().startsWith(view.toLower() + u'\x1f')) {
                it->band = Decimal();
                it->countBand = 0;
                std::fill(it->groups.begin(), it->groups.end(), Decimal());
                std::fill(it->groupCounts.begin(), it->groupCounts.end(), 0);
            }
    }
    // Opening a group also restarts those inside it: with three groups and g = 1, entries 1 and 2
    // are cleared and entry 0 runs on.
    void resetGroup(const QString& view, int g) {
        for (auto it = acc_.begin(); it != acc_.end(); ++it)
            if (it.key().startsWith(view.toLower() + u'\x1f')) {
                for (size_t i = size_t(g); i < it->groups.size(); ++i) {
                    it->groups[i] = Decimal();
                    it->groupCounts[i] = 0;
                }
            }
    }
    // Adds a row to the totals kept for this band's view; a null number adds zero. The separator
    // in the prefix keeps the view "item" from matching the keys of "items".
    void accumulate(const Frame& f, int row) {
        const QString prefix = f.band->view.toLower() + u'\x1f';
        for (auto it = acc_.begin(); it != acc_.end(); ++it) {
            if (!it.key().startsWith(prefix))
                continue;
            const QString column = it.key().mid(prefix.size());
            if (column.isEmpty()) {
                ++it->countReport;
                ++it->countBand;
                for (qint64& c : it->groupCounts)
                    ++c;
                continue;
            }
            const int col = columnOf(*f.src, f.band->view, column);
            const Decimal v = f.src->decimal(row, col).value_or(Decimal());
            it->report += v;
            it->band += v;
            for (Decimal& g : it->groups)
                g += v;
        }
    }
    // Group and band totals apply only to the view of the frame in role; another view gives its
    // report total. With Auto, a group header or footer gets its group's total and the view's
    // other bands get the band's. Scope::Group outside a group's own band falls back to the band.
    Level level(const QString& view, Scope scope) const {
        const bool own = roleFrame_ && roleFrame_->band->view.compare(view, Qt::CaseInsensitive) == 0;
        switch (scope) {
        case Scope::Report:
            return Level::Report;
        case Scope::Band:
            return own ? Level::Band : Level::Report;
        case Scope::Group:
            if (own && roleGroup_ >= 0)
                return Level::Group;
            return own ? Level::Band : Level::Report;
        case Scope::Auto:
            break;
        }
        if (!own)
            return Level::Report;
        if ((role_ == Role::GroupHeader || role_ == Role::GroupFooter) && roleGroup_ >= 0)
            return Level::Group;
        return Level::Band;
    }

    // ---- fields ----
    QString resolveView(const QString& view) const {
        // An unnamed view means the frame in role, else the innermost running band, else the data
        // band that ended last. The second case serves page headers and footers, whose role has no
        // frame; the third lets a band after the data print its totals.
        if (!view.isEmpty())
            return view;
        if (roleFrame_)
            return roleFrame_->band->view;
        if (!frames_.empty())
            return frames_.back()->band->view;
        if (!lastView_.isEmpty())
            return lastView_;
        throw ReportError(QStringLiteral("Campo sem visão de dados"));
    }
    static int columnOf(const DataSource& src, const QString& view, const QString& column) {
        const int c = src.column(column);
        if (c < 0)
            throw ReportError(u"O campo " + column + u" não existe na visão de dados " + view);
        return c;
    }
    std::shared_ptr<const DataSource> source(const QString& view) const {
        auto src = r_.view(view);
        if (!src)
            throw ReportError(u"Visão de dados não ligada: " + view);
        return src;
    }
    struct Located {
        const DataSource* src;
        int row;
        int col;
    };
    // Finds the cell a name means now. Running bands are searched from the inside out, so if a
    // view runs at two depths the inner row wins. A view that is not running is read at its first
    // row, or at -1 when it is empty.
    Located locate(const QString& viewName, const QString& column) const {
        const QString view = resolveView(viewName);
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
            const Frame& f = **it;
            if (f.band->view.compare(view, Qt::CaseInsensitive) == 0)
                return {f.src.get(), f.pos, columnOf(*f.src, view, column)};
        }
        auto cached = sources_.constFind(view.toLower());
        const DataSource* src = cached != sources_.cend() ? cached->get() : nullptr;
        if (!src) {
            auto s = source(view);
            // The cache holds a shared pointer, so the raw pointer returned outlives s.
            sources_.insert(view.toLower(), s);
            src = s.get();
        }
        const int col = columnOf(*src, view, column);
        return {src, src->rows() > 0 ? 0 : -1, col};
    }

    // ---- pages ----
    double bottomLimit() const {
        // Lowest point for body bands, measured from the top: a 297 mm page with a 10 mm bottom
        // margin and a 12 mm footer gives 275.
        return layout_->size.heightMm - layout_->margins.bottom - std::max(0.0, layout_->pageFooter.heightMm);
    }
    // Prints the page header, then for each running band, from the outermost in, its captions and
    // the headers of its open groups. Nothing here may break the page, so place is called with
    // allowBreak false. That also leaves bodyStarted_ unset, and the first body band stays on this
    // page however tall it is.
    void openPage() {
        ++pageNo_;
        page_ = Page();
        page_.number = pageNo_;
        page_.layout = layout_->name;
        page_.size = layout_->size;
        cursor_ = layout_->margins.top;
        bodyStarted_ = false;
        pageOpen_ = true;
        const bool first = firstOfLayout_;
        firstOfLayout_ = false;
        if (!layout_->pageHeader.isEmpty() && (!first || layout_->headerOnFirstPage)) {
            RoleGuard g(*this, Role::PageHeader, nullptr, -1);
            place(layout_->pageHeader, 0, false);
        }
        // Captions and group headers of the rows still running start the new page again.
        for (Frame* f : frames_) {
            // headerPrinted is still false while the header itself is being placed, so a break at
            // that point prints it once and not twice.
            if (f->headerPrinted && f->band->repeatHeader && !f->band->header.isEmpty()) {
                RoleGuard g(*this, Role::ColumnHeader, f, -1);
                place(f->band->header, 0, false);
            }
            for (int i = 0; i < f->band->groups.size(); ++i)
                if (f->open[size_t(i)] && f->band->groups[i].repeatHeader) {
                    RoleGuard g(*this, Role::GroupHeader, f, i);
                    place(f->band->groups[i].header, 0, false);
                }
        }
        bodyStarted_ = false;
    }
    void closePage() {
        if (!pageOpen_)
            return;
        if (!layout_->pageFooter.isEmpty()) {
            // The footer is evaluated when the page ends, so its totals cover the rows added so
            // far. The cursor is moved to the footer's place because put() reads it.
            RoleGuard g(*this, Role::PageFooter, nullptr, -1);
            const double saved = cursor_;
            cursor_ = layout_->size.heightMm - layout_->margins.bottom - layout_->pageFooter.heightMm;
            Prepared p = prepare(layout_->pageFooter, layout_->bodyWidth());
            put(p, layout_->margins.left);
            cursor_ = saved;
        }
        pageOpen_ = false;
        if (sink_)
            sink_->page(page_);
        page_.items.clear();
    }
    void newPage() {
        // A row of cells across ends with its page; a col left over would put the next cell
        // part-way along a row that is not there.
        for (Frame* f : frames_)
            flushRow(*f);
        closePage();
        openPage();
    }

    // ---- bands ----
    struct RoleGuard {
        // Sets role, frame and group for one evaluation and restores the former ones at the end of
        // the scope, also when an error is thrown. Guards nest: a page break inside a detail band
        // sets header roles and then returns to the detail's.
        RoleGuard(Engine& e, Role r, Frame* f, int g)
            : e_(e), role_(e.role_), frame_(e.roleFrame_), group_(e.roleGroup_) {
            e.role_ = r;
            e.roleFrame_ = f;
            e.roleGroup_ = g;
        }
        ~RoleGuard() {
            e_.role_ = role_;
            e_.roleFrame_ = frame_;
            e_.roleGroup_ = group_;
        }
        Engine& e_;
        Role role_;
        Frame* frame_;
        int group_;
    };

    bool elementVisible(const Element& e) const {
        if (!e.name.isEmpty() && r_.hidden().contains(e.name))
            return false;
        return !e.visibleWhen || e.visibleWhen(*this);
    }

    // The font of a text that shrinks to fit its box (Element::shrinkText).
    FontSpec shrunk(const Element& e, const QString& text, double bandWidth) {
        // Goes down in half points until the text fits or the next step would pass the floor,
        // where it may still not fit: 9 pt is followed by 8.5, 8 and so on. A rectangle of width 0
        // reaches from its x to the band's right edge.
        const double w = e.rect.width() > 0 ? e.rect.width() : bandWidth - e.rect.x();
        const auto fits = [&](const FontSpec& f) {
            if (!e.wrapText)
                return measure_.width(text, f) <= w + 0.01;
            // A growing band makes room for all the lines, so wrapped text in it is not shrunk.
            if (e.growBand)
                return true;
            // A 10 mm box with 4 mm lines holds two; a box lower than one line still counts as
            // holding one.
            const int holds = std::max(1, int((e.rect.height() + 0.01) / measure_.lineHeight(f)));
            return int(measure_.wrap(text, f, w).size()) <= holds;
        };
        FontSpec f = e.fontSpec;
        while (!fits(f) && f.pointSize - 0.5 >= Element::kShrinkFloorPt - 0.001)
            f.pointSize -= 0.5;
        return f;
    }

    // Evaluates a band without touching the page. The first loop wraps texts to learn how far they
    // grow, the second builds the items, moved down by that growth. Results depend on the current
    // role, row and page number, so callers set the role first and prepare again after a page
    // break.
    Prepared prepare(const Band& b, double width) {
        Prepared out;
        out.height = b.heightMm;
        // Wrapped texts first: how much they grow decides where the rest goes.
        struct Grower {
            double bottom;
            double extra;
        };
        std::vector<Grower> growers;
        std::vector<QStringList> wrapped(size_t(b.elements.size()));
        std::vector<double> lineHeights(size_t(b.elements.size()), 0);
        std::vector<char> visible(size_t(b.elements.size()), 0);
        std::vector<QString> texts(size_t(b.elements.size()));
        std::vector<FontSpec> fonts(size_t(b.elements.size()));
        for (int i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            visible[size_t(i)] = elementVisible(e);
            if (e.kind != Element::Kind::Text)
                continue;
            // When only counting, a text matters only if it can change the band's height.
            if (!emit_ && !(e.wrapText && e.growBand))
                continue;
            texts[size_t(i)] = e.expr.evaluate(*this);
            fonts[size_t(i)] = e.fontSpec;
            if (e.shrinkText && visible[size_t(i)])
                fonts[size_t(i)] = shrunk(e, texts[size_t(i)], width);
            if (e.wrapText && visible[size_t(i)]) {
                const double w = e.rect.width() > 0 ? e.rect.width() : width - e.rect.x();
                wrapped[size_t(i)] = measure_.wrap(texts[size_t(i)], fonts[size_t(i)], w);
                lineHeights[size_t(i)] = measure_.lineHeight(fonts[size_t(i)]);
                const double need = double(wrapped[size_t(i)].size()) * lineHeights[size_t(i)];
                if (e.growBand && need > e.rect.height())
                    growers.push_back({e.rect.bottom(), need - e.rect.height()});
            }
        }
        // What lies below growing texts moves by the largest growth: two side by side that end at
        // 10 mm and grow by 4 and 6 mm push an element at 12 mm down by 6.
        auto shiftFor = [&](double top) {
            double s = 0;
            for (const Grower& g : growers)
                if (top >= g.bottom - 0.01)
                    s = std::max(s, g.extra);
            return s;
        };
        double extra = 0;
        for (const Grower& g : growers)
            extra = std::max(extra, g.extra);
        out.height += extra;
        if (!emit_)
            return out;

        for (int i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            const bool vis = visible[size_t(i)];
            QRectF rect = e.rect.translated(0, shiftFor(e.rect.top()));
            QColor colour = e.colour;
            if (e.colourWhen && vis) {
                const QColor c = e.colourWhen(*this);
                if (c.isValid())
                    colour = c;
            }
            switch (e.kind) {
            case Element::Kind::Text: {
                // A hidden text is still handed on, with vis false; hidden elements of the other
                // kinds give no item.
                if (!e.wrapText || !vis) {
                    out.items.push_back(
                        TextItem{rect, texts[size_t(i)], fonts[size_t(i)], colour, e.alignment, e.name, vis});
                    break;
                }
                const QStringList& lines = wrapped[size_t(i)];
                const double lh = lineHeights[size_t(i)];
                int n = int(lines.size());
                // Without growBand, lines that do not fit the box are dropped, but one is kept.
                if (!e.growBand) {
                    const int fit = std::max(1, int((rect.height() + 0.01) / lh));
                    n = std::min(n, fit);
                }
                for (int k = 0; k < n; ++k)
                    out.items.push_back(TextItem{QRectF(rect.x(), rect.y() + k * lh, rect.width(), lh),
                                                 lines[k], fonts[size_t(i)], colour, e.alignment, e.name,
                                                 true});
                break;
            }
            case Element::Kind::Line:
                if (vis)
                    out.items.push_back(
                        LineItem{QLineF(rect.topLeft(), rect.bottomRight()), e.penMm, e.penStyle, colour});
                break;
            case Element::Kind::Box:
                if (vis)
                    out.items.push_back(BoxItem{rect, e.penMm, colour, e.fillColour});
                break;
            case Element::Kind::Image:
                if (vis) {
                    const QString path = e.expr.evaluate(*this);
                    if (!path.isEmpty() && QFileInfo::exists(path))
                        out.items.push_back(ImageItem{rect, path});
                }
                break;
            case Element::Kind::Barcode:
                if (vis) {
                    const QString data = e.expr.evaluate(*this);
                    QRectF bars = rect;
                    if (e.humanReadable) {
                        // The readable text takes one line at the bottom and the bars the rest: 15
                        // mm with a 4 mm line leaves 11 mm for the bars, which get at least 1 mm.
                        const double th = measure_.lineHeight(e.fontSpec);
                        bars.setHeight(std::max(1.0, rect.height() - th));
                        out.items.push_back(TextItem{QRectF(rect.x(), bars.bottom(), rect.width(), th), data,
                                                     e.fontSpec, colour, Align::Center, e.name, true});
                    }
                    // The item keeps the whole rectangle, while its bars fill only the part above
                    // the text. A failed encoding still gives an item, with the error and no bars.
                    BarcodeItem item{rect, e.symbology, data, {}, {}};
                    const BarcodeBars enc = encodeBarcode(e.symbology, data);
                    item.error = enc.error;
                    for (const QRectF& u : enc.bars)
                        item.bars.append(QRectF(bars.x() + u.x() * bars.width(),
                                                bars.y() + u.y() * bars.height(), u.width() * bars.width(),
                                                u.height() * bars.height()));
                    out.items.push_back(std::move(item));
                }
                break;
            }
        }
        return out;
    }

    // Moves prepared items to the page at (x, cursor).
    void put(Prepared& p, double x) {
        // Items are moved out of p, so a Prepared can be put only once. The cursor is read here
        // but advanced by the callers.
        const QPointF off(x, cursor_);
        for (PageItem& item : p.items) {
            std::visit(
                [&](auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, LineItem>) {
                        it.line.translate(off);
                    } else if constexpr (std::is_same_v<T, BarcodeItem>) {
                        it.rect.translate(off);
                        // Bars are positioned like rect and not within it, so they need the same
                        // shift.
                        for (QRectF& r : it.bars)
                            r.translate(off);
                    } else {
                        it.rect.translate(off);
                    }
                },
                item);
            page_.items.push_back(std::move(item));
        }
    }

    // Places a band at the cursor, on a new page when it does not fit. Returns its height.
    double place(const Band& b, double xOffset, bool allowBreak, bool advance = true) {
        // A hidden or empty band takes no space, and its newPageBefore has no effect.
        if (b.isEmpty() || (b.visibleWhen && !b.visibleWhen(*this)))
            return 0;
        const double width = layout_->bodyWidth();
        Prepared p = prepare(b, width);
        // Without bodyStarted_, a band taller than the page would leave an empty page in front of
        // it. For the same reason newPageBefore does nothing while the page has no body band yet.
        if (allowBreak && bodyStarted_ && (b.newPageBefore || cursor_ + p.height > bottomLimit() + 0.001)) {
            newPage();
            p = prepare(b, width); // its texts may show the new page's number
        }
        put(p, layout_->margins.left + xOffset);
        if (advance)
            cursor_ += p.height;
        if (allowBreak)
            bodyStarted_ = true;
        return p.height;
    }

    // Ends a row of cells across: only now does the cursor move, by the tallest cell. It does
    // nothing when no row has begun, so it can be called wherever the next band must start below.
    void flushRow(Frame& f) {
        if (f.col > 0) {
            cursor_ += f.rowHeight;
            f.col = 0;
            f.rowHeight = 0;
        }
    }

    // With several columns only the first cell goes through place() and can break the page; the
    // others join it at the same cursor. With 3 columns, the third cell brings col to 3 and the
    // row is flushed.
    void placeDetail(Frame& f) {
        const DataBand& d = *f.band;
        if (d.columnsAcross <= 1) {
            place(d.detail, 0, true);
            return;
        }
        if (d.detail.visibleWhen && !d.detail.visibleWhen(*this))
            return;
        const double colWidth =
            d.columnWidthMm > 0 ? d.columnWidthMm : layout_->bodyWidth() / d.columnsAcross;
        if (f.col == 0) {
            const double h = place(d.detail, 0, true, false);
            f.rowHeight = h;
        } else {
            Prepared p = prepare(d.detail, colWidth);
            put(p, layout_->margins.left + f.col * colWidth);
            f.rowHeight = std::max(f.rowHeight, p.height);
        }
        if (++f.col >= d.columnsAcross)
            flushRow(f);
    }

    void runItem(const BodyItem& item) {
        if (item.band) {
            // Inside a data band, a plain band takes the innermost frame, so its fields read the
            // current row. Outside one it has no frame and falls back on lastView_.
            RoleGuard g(*this, frames_.empty() ? Role::Static : Role::Detail,
                        frames_.empty() ? nullptr : frames_.back(), -1);
            place(*item.band, 0, true);
        } else if (item.data) {
            runData(*item.data);
        }
    }

    // Gives all source rows when there is no detailKey, else those whose key text equals the
    // master's current value. The index is built on first use for each data band, so later master
    // rows cost one lookup. A value without rows gives an empty list.
    QList<int> rowsOf(const DataBand& d, const DataSource& src) {
        QList<int> rows;
        if (d.detailKey.isEmpty()) {
            rows.reserve(src.rows());
            for (int i = 0; i < src.rows(); ++i)
                rows.append(i);
            return rows;
        }
        // Runs before this band's own frame is pushed, so frames_.back() is still the master.
        const QString masterView =
            d.masterView.isEmpty() && !frames_.empty() ? frames_.back()->band->view : d.masterView;
        const QString masterValue = text(masterView, d.masterKey);
        auto idx = index_.find(&d);
        if (idx == index_.end()) {
            QHash<QString, QList<int>> map;
            const int col = columnOf(src, d.view, d.detailKey);
            for (int i = 0; i < src.rows(); ++i)
                map[src.text(i, col)].append(i);
            idx = index_.insert(&d, map);
        }
        return idx->value(masterValue);
    }

    QStringList groupKeys(Frame& f) {
        QStringList keys;
        // Names f as the frame, so a key field without a view is read from this band's current
        // row.
        RoleGuard g(*this, Role::Detail, &f, -1);
        for (const Group& gr : f.band->groups)
            keys.append(gr.key.evaluate(*this));
        return keys;
    }

    // Opens the groups from `from` inwards. Totals are cleared before the header is evaluated.
    // open is set only after the header is placed, or a page break on the way would have openPage
    // print it as a repeat as well.
    void openGroups(Frame& f, int from, std::vector<bool>& opened) {
        const DataBand& d = *f.band;
        for (int g = from; g < d.groups.size(); ++g) {
            resetGroup(d.view, g);
            // opened stays true after a group's first header, so newPage separates groups without
            // breaking before the first one.
            if (d.groups[g].newPage && opened[size_t(g)] && bodyStarted_)
                newPage();
            opened[size_t(g)] = true;
            RoleGuard rg(*this, Role::GroupHeader, &f, g);
            flushRow(f);
            place(d.groups[g].header, 0, true);
            f.open[size_t(g)] = true;
        }
    }

    // Closes from the innermost group out. open is cleared before the footer is placed, so a
    // footer that moves to a new page does not have its own group's header repeated there; outer
    // groups are still open and can repeat theirs.
    void closeGroups(Frame& f, int from) {
        const DataBand& d = *f.band;
        flushRow(f);
        for (int g = int(d.groups.size()) - 1; g >= from; --g) {
            f.open[size_t(g)] = false;
            RoleGuard rg(*this, Role::GroupFooter, &f, g);
            place(d.groups[g].footer, 0, true);
        }
    }

    void runData(const DataBand& d) {
        Frame f;
        f.band = &d;
        f.src = source(d.view);
        f.rows = rowsOf(d, *f.src);
        f.open.assign(size_t(d.groups.size()), false);
        resetBand(d.view);
        frames_.push_back(&f);
        // Takes the frame off also when an error is thrown: f ends with this call, and frames_
        // must not keep its address.
        struct Pop {
            Engine& e;
            ~Pop() { e.frames_.pop_back(); }
        } pop{*this};

        // pos stays -1 here, so this band's fields read as null in the header and footer.
        if (f.rows.isEmpty()) {
            if (d.printWhenEmpty) {
                RoleGuard g(*this, Role::ColumnHeader, &f, -1);
                place(d.header, 0, true);
                RoleGuard g2(*this, Role::Footer, &f, -1);
                place(d.footer, 0, true);
            }
            lastView_ = d.view;
            return;
        }
        f.pos = f.rows.first();
        {
            RoleGuard g(*this, Role::ColumnHeader, &f, -1);
            place(d.header, 0, true);
            f.headerPrinted = true;
        }
        std::vector<bool> opened(size_t(d.groups.size()), false);
        QStringList prev;
        for (int i = 0; i < f.rows.size(); ++i) {
            f.pos = f.rows[i];
            const QStringList keys = groupKeys(f);
            if (i == 0) {
                openGroups(f, 0, opened);
            } else {
                int changed = -1;
                // The outermost changed key decides: when A, 1 is followed by B, 1, both groups
                // close and open again although the second key is the same.
                for (int g = 0; g < keys.size(); ++g)
                    if (keys[g] != prev[g]) {
                        changed = g;
                        break;
                    }
                if (changed >= 0) {
                    // The footers belong to the rows just ended, so they read the previous row;
                    // the headers after them read the new one.
                    f.pos = f.rows[i - 1];
                    closeGroups(f, changed);
                    f.pos = f.rows[i];
                    openGroups(f, changed, opened);
                }
            }
            {
                RoleGuard g(*this, Role::Detail, &f, -1);
                placeDetail(f);
            }
            // Comes after the detail and before the children, so children see totals that include
            // their master row.
            accumulate(f, f.pos);
            if (!d.children.isEmpty()) {
                flushRow(f);
                for (const BodyItem& c : d.children)
                    runItem(c);
            }
            prev = keys;
        }
        f.pos = f.rows.last();
        closeGroups(f, 0);
        {
            RoleGuard g(*this, Role::Footer, &f, -1);
            place(d.footer, 0, true);
        }
        lastView_ = d.view;
    }

    const Report& r_;
    QDateTime stamp_;
    // 0 while counting, and when no text asks for the page count.
    int total_ = 0;
    bool emit_ = true;
    PageSink* sink_ = nullptr;
    TextMeasure measure_;

    const PageLayout* layout_ = nullptr;
    bool firstOfLayout_ = true;
    Page page_;
    int pageNo_ = 0;
    // Top of the next band, in millimetres from the top of the page.
    double cursor_ = 0;
    bool bodyStarted_ = false;
    bool pageOpen_ = false;

    std::vector<Frame*> frames_;
    Role role_ = Role::Static;
    Frame* roleFrame_ = nullptr;
    int roleGroup_ = -1;
    QString lastView_;
    QHash<QString, Accumulator> acc_;
    QSet<QString> viewsWithSums_;
    QHash<const DataBand*, QHash<QString, QList<int>>> index_;
    mutable QHash<QString, std::shared_ptr<const DataSource>> sources_;
};

bool bandUsesTotal(const Band& b) {
    for (const Element& e : b.elements)
        if (e.expr.usesTotalPages())
            return true;
    return false;
}

bool itemsUseTotal(const QList<BodyItem>& items) {
    for (const BodyItem& it : items) {
        if (it.band && bandUsesTotal(*it.band))
            return true;
        if (it.data) {
            const DataBand& d = *it.data;
            if (bandUsesTotal(d.header) || bandUsesTotal(d.detail) || bandUsesTotal(d.footer) ||
                itemsUseTotal(d.children))
                return true;
            for (const Group& g : d.groups)
                if (bandUsesTotal(g.header) || bandUsesTotal(g.footer))
                    return true;
        }
    }
    return false;
}

// Must look into each place where the engine evaluates a text; a band left out here would print
// the current page as the total.
bool usesTotal(const Report& r) {
    for (const PageLayout& p : r.pages())
        if (bandUsesTotal(p.pageHeader) || bandUsesTotal(p.pageFooter) || itemsUseTotal(p.body))
            return true;
    return false;
}

// Keeps a copy of each page, because the engine clears the items of its own after handing it over.
class Collect final : public PageSink {
public:
    explicit Collect(PageDump& d) : d_(d) {}
    void page(const Page& p) override { d_.pages.append(p); }

private:
    PageDump& d_;
};

} // namespace

Report::Report(QString name) : name_(std::move(name)) {}

// The exact name wins; only without it is case ignored. A name that is not set gives an empty
// text.
QString Report::param(const QString& name) const {
    const auto exact = params_.constFind(name);
    if (exact != params_.cend())
        return *exact;
    for (auto it = params_.cbegin(); it != params_.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return QString();
}

// Fill in the returned layout before the next addPage, which may move the stored ones.
PageLayout& Report::addPage(const PageSize& size, const QString& name) {
    PageLayout p;
    p.size = size;
    p.name = name;
    pages_.append(p);
    return pages_.last();
}

void Report::bind(const QString& view, std::shared_ptr<const DataSource> source) {
    views_.insert(view, std::move(source));
}
// The result is referred to and not copied; a temporary picks the overload below, which takes it
// over.
void Report::bind(const QString& view, const db::Result& result) {
    views_.insert(view, std::make_shared<ResultSource>(result));
}
void Report::bind(const QString& view, db::Result&& result) {
    views_.insert(view, std::make_shared<OwnedResultSource>(std::move(result)));
}

// Both passes share one stamp, so a printed time is the same on all pages. The counting pass has
// no sink, so the caller gets pages only from the second. hidden_ is cleared on the way out, also
// after an error, so hidden names hold for one run.
void Report::run(PageSink& sink) {
    struct ResetHidden {
        QSet<QString>& h;
        ~ResetHidden() { h.clear(); }
    } reset{hidden_};
    if (pages_.isEmpty())
        throw ReportError(u"O relatório " + name_ + u" não tem páginas");
    const QDateTime stamp = Clock::now();
    int total = 0;
    if (usesTotal(*this))
        total = Engine(*this, stamp, 0, false, nullptr).run();
    Engine(*this, stamp, total, true, &sink).run();
}

PageDump Report::dump() {
    PageDump d;
    Collect c(d);
    run(c);
    return d;
}

} // namespace tulvar::report
