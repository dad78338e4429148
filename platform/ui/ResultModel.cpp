/*
 * Serves database rows to Qt's table views in one of three ways: a finished result held whole,
 * pages appended as the view scrolls, or a counted query whose total is known at once and whose
 * pages are read when a row is asked for. Opening or clearing resets the view and rebinds grid
 * columns to result fields. Cells are then found through locate(), which turns a model row into a
 * page and a row inside it. A connection given to the model is kept by address, so it must outlive
 * the reads, which may come as late as a repaint.
 */
#include "platform/ui/ResultModel.h"

#include "platform/core/Format.h"
#include "platform/db/ReusedStatements.h"
#include "platform/ui/Guard.h"

#include <algorithm>
#include <optional>

namespace tulvar::ui {

namespace {
// Restores the earlier value rather than false, so a nested scope, such as a reopening from a slot
// of a reset in progress, does not lift the outer one's guard when it ends.
struct Busy {
    explicit Busy(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Busy() { flag_ = was_; }
    bool& flag_;
    bool was_;
};

// pg_type oids the grid formats by kind.
enum : unsigned int {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kMoney = 790,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

// Pages kept besides the first one: what a few screens of scrolling back and forth need.
constexpr std::size_t kCachedPages = 16;

// The order read the other way round: each term's direction and its nulls' place swapped, so that
// the reversed rows come back exactly in the original order.
QString reversedOrder(const QString& order) {
    // Commas split terms only outside parentheses: "coalesce(a, b), c DESC" gives two terms and
    // becomes "coalesce(a, b) DESC, c ASC".
    QStringList terms;
    int depth = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= order.size(); ++i) {
        // The pass at i == size closes the last term as a comma would; that test comes first so
        // that order[i] is not read past the end.
        if (i == order.size() || (order[i] == u',' && depth == 0)) {
            terms << order.mid(from, i - from).trimmed();
            from = i + 1;
        } else if (order[i] == u'(') {
            ++depth;
        } else if (order[i] == u')') {
            --depth;
        }
    }
    QStringList out;
    for (QString t : terms) {
        auto ends = [&t](const char* w) { return t.endsWith(QLatin1String(w), Qt::CaseInsensitive); };
        auto cut = [&t](const char* w) {
            t.chop(qsizetype(qstrlen(w)));
            t = t.trimmed();
        };
        QString nulls;
        // The nulls clause ends a term, so it has to be cut before the direction can be seen: "d
        // DESC NULLS LAST" becomes "d ASC NULLS FIRST". A term without the clause gets none,
        // because PostgreSQL's default place for nulls already flips with the direction.
        if (ends(" NULLS FIRST")) {
            cut(" NULLS FIRST");
            nulls = QStringLiteral(" NULLS LAST");
        } else if (ends(" NULLS LAST")) {
            cut(" NULLS LAST");
            nulls = QStringLiteral(" NULLS FIRST");
        }
        // A term with no direction is ascending, so its reverse is DESC.
        QString dir = QStringLiteral(" DESC");
        if (ends(" DESC")) {
            cut(" DESC");
            dir = QStringLiteral(" ASC");
        } else if (ends(" ASC")) {
            cut(" ASC");
        }
        out << t + dir + nulls;
    }
    return out.join(QStringLiteral(", "));
}

bool isNumber(unsigned int type) {
    switch (type) {
    case kInt8:
    case kInt2:
    case kInt4:
    case kFloat4:
    case kFloat8:
    case kMoney:
    case kNumeric:
        return true;
    default:
        return false;
    }
}
} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}
ResultModel::~ResultModel() = default;

// May come before or after the rows: the chosen columns outlive a change of result, and each new
// result is bound to them again.
void ResultModel::setColumns(const QList<Column>& columns) {
    const Busy busy(busy_);
    beginResetModel();
    columns_ = columns;
    rebind();
    endResetModel();
}

// Builds the map from grid column to result field. With no chosen columns the grid shows the
// result's fields in their own order. While no page is held, chosen columns map to -1, which keeps
// their headers and leaves cells without data.
void ResultModel::rebind() {
    columnFields_.clear();
    if (columns_.isEmpty()) {
        for (int i = 0; i < fieldCount(); ++i)
            columnFields_.push_back(i);
        return;
    }
    for (const Column& c : columns_)
        columnFields_.push_back(fieldIndex(c.field));
}

void ResultModel::setResult(db::Result result) {
    const Busy busy(busy_);
    beginResetModel();
    pages_.clear();
    pageStarts_.clear();
    cache_.clear();
    counted_ = false;
    // Without a connection, fetchMore(), fetchAll() and refreshRow() have nothing to read and
    // return at once.
    connection_ = nullptr;
    // Taken before the result is moved into pages_ below.
    rows_ = result.rows();
    pageStarts_.push_back(0);
    pages_.push_back(std::move(result));
    open_ = true;
    more_ = false;
    rebind();
    endResetModel();
}

// Common frame of both query modes: `read` must fill pages_, pageStarts_ and rows_ from the
// members set here. If it throws, the model is left empty and the reset is still closed before the
// exception goes on, since a view left inside an open reset would stay out of step. The connection
// and the query are kept then, so refreshRow() can try again.
void ResultModel::open(db::Connection& connection, const QString& sql, const db::Params& params, int pageSize,
                       const std::function<void()>& read) {
    const Busy busy(busy_);
    beginResetModel();
    const bool counted = counted_;
    empty();
    counted_ = counted;
    connection_ = &connection;
    sql_ = sql;
    params_ = params;
    // At least 1: a zero size would divide by zero in locateCounted() and make an empty page look
    // full in queryPage().
    pageSize_ = std::max(1, pageSize);
    try {
        read();
    } catch (...) {
        empty();
        rebind();
        endResetModel();
        throw;
    }
    open_ = true;
    rebind();
    endResetModel();
}

// The pages are separate queries with growing offsets, so `sql` needs an ORDER BY of its own that
// leaves no ties, or rows may repeat or be missed between pages. It must also accept LIMIT and
// OFFSET appended to it.
void ResultModel::openPaged(db::Connection& connection, const QString& sql, const db::Params& params,
                            int pageSize) {
    counted_ = false;
    open(connection, sql, params, pageSize, [this] { readPage(); });
}

// `sql` comes without its ordering, since it is used as a subquery for the count and gets either
// `orderBy` or its reverse appended. The order must leave no ties: pages read from opposite ends
// only fit together when each row has one fixed position.
void ResultModel::openCounted(db::Connection& connection, const QString& sql, const QString& orderBy,
                              const db::Params& params, int pageSize) {
    counted_ = true;
    order_ = orderBy;
    reverseOrder_ = reversedOrder(orderBy);
    open(connection, sql, params, pageSize, [this] {
        const int total = countRows();
        // Page 0 is read even when the total is zero, because its result supplies the field names
        // and types.
        pages_.push_back(readCountedPage(0).rows);
        pageStarts_.push_back(0);
        rows_ = total;
    });
}

int ResultModel::countRows() const {
    return int(
        connection_
            ->exec(QString(QStringLiteral("SELECT count(*) FROM (") % sql_ % QStringLiteral(") AS contagem")),
                   params_)
            .integer(0, 0)
            .value_or(0));
}

// Pages in the later half are read from the end in reversed order, which keeps OFFSET small. With
// 1000 rows in pages of 100, page 7 covers rows 700 to 799 and is read with LIMIT 100 OFFSET 200
// instead of OFFSET 700. Its rows arrive last first, and locateCounted() turns them round.
ResultModel::CachedPage ResultModel::readCountedPage(int page) const {
    const int start = page * pageSize_;
    // The first page is read before the rows are counted.
    const int end = page == 0 ? pageSize_ : std::min(rows_, start + pageSize_);
    CachedPage p;
    p.reversed = page > 0 && start >= rows_ / 2;
    const QString text = p.reversed ? QString(sql_ % QStringLiteral(" ORDER BY ") % reverseOrder_ %
                                              QStringLiteral(" LIMIT ") % QString::number(end - start) %
                                              QStringLiteral(" OFFSET ") % QString::number(rows_ - end))
                                    : QString(sql_ % QStringLiteral(" ORDER BY ") % order_ %
                                              QStringLiteral(" LIMIT ") % QString::number(end - start) %
                                              QStringLiteral(" OFFSET ") % QString::number(start));
    p.rows = connection_->exec(text, params_);
    ++pagesRead_;
    return p;
}

// May query the database, even during a paint, and may throw. The returned reference can point
// into the cache, where a later call for another page may evict it, so use it before locating the
// next row.
const db::Result& ResultModel::locateCounted(int row, int& inner) const {
    const int page = row / pageSize_;
    const int k = row - page * pageSize_;
    const db::Result* r = nullptr;
    bool reversed = false;
    if (page == 0) {
        r = &pages_.front();
    } else {
        auto it = cache_.find(page);
        if (it == cache_.end()) {
            // Evicts the page used longest ago, by the useClock_ stamp. Page 0 lives in pages_ and
            // does not compete for a place.
            if (cache_.size() >= kCachedPages) {
                auto oldest = cache_.begin();
                for (auto i = cache_.begin(); i != cache_.end(); ++i)
                    if (i->second.used < oldest->second.used)
                        oldest = i;
                cache_.erase(oldest);
            }
            it = cache_.emplace(page, readCountedPage(page)).first;
        }
        it->second.used = ++useClock_;
        r = &it->second.rows;
        reversed = it->second.reversed;
    }
    // On a reversed page of 100 rows, k = 0 is the result's row 99. If only 98 rows came back, k =
    // 99 gives -2, which the check below rejects.
    inner = reversed ? r->rows() - 1 - k : k;
    // Rows gone from the database since they were counted.
    if (inner < 0 || inner >= r->rows())
        throw db::Error(QStringLiteral("Linha %1 fora do resultado").arg(row), QString());
    return *r;
}

// Rereads as little as the mode permits. Appended pages are reopened from the start, which drops
// the pages scrolled in so far. A counted query is reopened only if its total changed; otherwise
// just the row's page is read again.
void ResultModel::refreshRow(int row) {
    if (!connection_)
        return;
    if (!counted_) {
        openPaged(*connection_, sql_, params_, pageSize_);
        return;
    }
    if (countRows() != rows_) {
        openCounted(*connection_, sql_, order_, params_, pageSize_);
        return;
    }
    if (row < 0 || row >= rows_)
        return;
    const int page = row / pageSize_;
    {
        const Busy busy(busy_);
        if (page == 0) {
            // The old first page is replaced only once the new one has been read; a failure leaves
            // it in place.
            pages_.front() = readCountedPage(0).rows;
        } else {
            // Erased before the read, so if that fails the page is simply absent and the next
            // access reads it again.
            cache_.erase(page);
            CachedPage p = readCountedPage(page);
            p.used = ++useClock_;
            cache_.emplace(page, std::move(p));
        }
    }
    // The whole page was reread, so all its rows are announced: with pages of 100, row 250 reports
    // 200 to 299, or up to the last row on a short page.
    const int first = page * pageSize_;
    const int last = std::min(rows_, first + pageSize_) - 1;
    Q_EMIT dataChanged(index(first, 0), index(last, std::max(0, columnCount() - 1)));
}

db::Result ResultModel::queryPage() {
    // A search typed key by key, a list filled again: the first page's text comes back with other
    // values and is kept prepared once it does. Not inside a caller's transaction, where a table
    // changed meanwhile would fail the prepared text with the transaction.
    std::optional<db::ReusedStatements> reuso;
    if (rows_ == 0 && !connection_->inTransaction())
        reuso.emplace(*connection_, db::ReusedStatements::Quando::NaRepeticao);
    db::Result page =
        connection_->exec(QString(sql_ % QStringLiteral(" LIMIT ") % QString::number(pageSize_) %
                                  QStringLiteral(" OFFSET ") % QString::number(rows_)),
                          params_);
    // A full page suggests more rows. 200 rows in pages of 100 therefore cost a third, empty read,
    // which then clears more_. If the query throws, more_ keeps its value and the page can be
    // asked for again.
    more_ = page.rows() == pageSize_;
    return page;
}

void ResultModel::readPage() {
    db::Result page = queryPage();
    const int n = page.rows();
    pageStarts_.push_back(rows_);
    pages_.push_back(std::move(page));
    rows_ += n;
}

// Leaves the connection, query text, parameters and order alone, because refreshRow() passes those
// very members back in by reference. It sends no signals, so callers wrap it in a model reset.
void ResultModel::empty() {
    cellFailureShown_ = false;
    pages_.clear();
    pageStarts_.clear();
    cache_.clear();
    pagesRead_ = 0;
    rows_ = 0;
    open_ = false;
    more_ = false;
}

void ResultModel::clear() {
    const Busy busy(busy_);
    beginResetModel();
    empty();
    connection_ = nullptr;
    rebind();
    endResetModel();
}

// The first page speaks for all of them, as they come from the same query. fieldName() and
// fieldType() need a page to be held.
int ResultModel::fieldCount() const {
    return pages_.empty() ? 0 : pages_.front().columns();
}
QString ResultModel::fieldName(int field) const {
    return pages_.front().columnName(field);
}
unsigned int ResultModel::fieldType(int field) const {
    return pages_.front().columnType(field);
}
int ResultModel::fieldIndex(const QString& name) const {
    return pages_.empty() ? -1 : pages_.front().column(name);
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && more_ && !busy_;
}

void ResultModel::fetchMore(const QModelIndex& parent) {
    // Not again from a slot of this model's own change signals: one page per request.
    if (parent.isValid() || !more_ || !connection_ || busy_)
        return;
    const Busy busy(busy_);
    // The grid asks for the page as it scrolls: a page that cannot be read (a connection lost) is
    // told here and the grid keeps the rows it has; scrolling again tries the page again. The box
    // is shown while the model is busy, so the grid's own requests meanwhile do nothing.
    guarded([this] { readMore(); });
}

void ResultModel::readMore() {
    const int before = rows_;
    // Read before beginInsertRows(), so a failed or empty read never leaves an insertion open.
    db::Result page = queryPage();
    const int n = page.rows();
    if (n == 0)
        return;
    beginInsertRows(QModelIndex(), before, before + n - 1);
    pageStarts_.push_back(rows_);
    pages_.push_back(std::move(page));
    rows_ += n;
    endInsertRows();
}

void ResultModel::reportLater(const std::exception& e) const {
    if (cellFailureShown_)
        return;
    // Stays set until the next opening or clear(), so a grid full of failing cells reports one
    // failure, not one per cell.
    cellFailureShown_ = true;
    reportFailureLater(e, const_cast<ResultModel*>(this));
}

void ResultModel::fetchAll() {
    // Called by code, which wants the failure itself.
    while (more_ && connection_ && !busy_) {
        const Busy busy(busy_);
        readMore();
    }
}

const db::Result& ResultModel::locate(int row, int& inner) const {
    if (row < 0 || row >= rows_)
        throw db::Error(QStringLiteral("Linha %1 fora do resultado").arg(row), QString());
    if (counted_)
        return locateCounted(row, inner);
    // Finds the last page starting at or before the row: with starts 0, 100 and 200, row 150 stops
    // at the third entry, steps back to the second and gives inner row 50.
    const auto it = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), row);
    const std::size_t p = std::size_t(it - pageStarts_.begin()) - 1;
    inner = row - pageStarts_[p];
    return pages_[p];
}

// Here and in the typed readers below, `field` is the position in the result, not the grid column;
// fieldOfColumn() converts one to the other.
bool ResultModel::isNull(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.isNull(i, field); });
}
QString ResultModel::text(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.text(i, field); });
}
std::optional<qint64> ResultModel::integer(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.integer(i, field); });
}
std::optional<Decimal> ResultModel::decimal(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.decimal(i, field); });
}
std::optional<QDate> ResultModel::date(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.date(i, field); });
}
std::optional<QDateTime> ResultModel::timestamp(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.timestamp(i, field); });
}
std::optional<bool> ResultModel::flag(int row, int field) const {
    return at(row, [field](const db::Result& r, int i) { return r.flag(i, field); });
}

QString ResultModel::displayText(int row, int field) const {
    int i = 0;
    const db::Result& r = locate(row, i);
    if (r.isNull(i, field))
        return QString();
    const unsigned int type = r.columnType(field);
    switch (type) {
    case kBool:
        return *r.flag(i, field) ? QStringLiteral("Sim") : QStringLiteral("Não");
    case kBytea:
        return QStringLiteral("(BLOB)");
    case kDate:
        return formatDate(*r.date(i, field));
    case kTime:
        // to the second, as a timestamp's time is shown: "20:05:01", not "20:05:01.993424"
        return r.text(i, field).left(8);
    case kTimestamp:
    case kTimestampTz: {
        const QString t = r.text(i, field);
        // "2024-03-05 20:05:01.99" is split into its date and the nine characters " 20:05:01",
        // dropping the fraction and any zone offset. Text that does not start with a date, such as
        // "infinity", is shown as it came.
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d.isValid() ? formatDate(d) + t.mid(10, 9) : t;
    }
    case kNumeric:
    case kFloat4:
    case kFloat8: {
        const QString t = r.text(i, field);
        // Keeps as many decimals as the value itself carries; text that does not parse as a
        // decimal is shown unchanged.
        if (const auto d = Decimal::parse(t))
            return formatDecimalPlain(*d, d->scale(), Rounding::HalfEven);
        return t;
    }
    default:
        return r.text(i, field);
    }
}

// Counts the rows loaded so far in the appended mode, but the full total for a counted query,
// whose pages may not have been read yet.
int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnFields_.size());
}

int ResultModel::fieldOfColumn(int column) const {
    return column >= 0 && column < int(columnFields_.size()) ? columnFields_[std::size_t(column)] : -1;
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return QVariant();
    const int field = fieldOfColumn(index.column());
    if (field < 0)
        return QVariant();
    if (role == Qt::DisplayRole) {
        // Asked while the grid paints: a box there would paint again under it. A cell that cannot
        // be shown stays blank and the failure is told once, after the paint.
        try {
            return displayText(index.row(), field);
        } catch (const std::exception& e) {
            reportLater(e);
            return QVariant();
        }
    }
    // fieldType() can be asked here because a field of 0 or more is bound only while a page is
    // held.
    if (role == Qt::TextAlignmentRole)
        return isNumber(fieldType(field)) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                          : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    if (!columns_.isEmpty()) {
        const Column& c = columns_[section];
        return c.caption.isEmpty() ? c.field : c.caption;
    }
    // Without chosen columns, column and field numbers are the same, and the range check above has
    // already ruled out a model with no page.
    return fieldName(section);
}

} // namespace tulvar::ui
