#include "platform/ui/ResultModel.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <algorithm>

namespace tulvar::ui {

namespace {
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
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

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

void ResultModel::setColumns(const QList<Column>& columns) {
    const Busy busy(busy_);
    beginResetModel();
    columns_ = columns;
    rebind();
    endResetModel();
}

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
    connection_ = nullptr;
    rows_ = result.rows();
    pageStarts_.push_back(0);
    pages_.push_back(std::move(result));
    open_ = true;
    more_ = false;
    rebind();
    endResetModel();
}

void ResultModel::openPaged(db::Connection& connection, const QString& sql, const db::Params& params,
                            int pageSize) {
    const Busy busy(busy_);
    beginResetModel();
    empty();
    connection_ = &connection;
    sql_ = sql;
    params_ = params;
    pageSize_ = std::max(1, pageSize);
    try {
        readPage();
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

db::Result ResultModel::queryPage() {
    db::Result page =
        connection_->exec(QString(sql_ % QStringLiteral(" LIMIT ") % QString::number(pageSize_) %
                                  QStringLiteral(" OFFSET ") % QString::number(rows_)),
                          params_);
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

void ResultModel::empty() {
    cellFailureShown_ = false;
    pages_.clear();
    pageStarts_.clear();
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
    const auto it = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), row);
    const std::size_t p = std::size_t(it - pageStarts_.begin()) - 1;
    inner = row - pageStarts_[p];
    return pages_[p];
}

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
    case kTimestamp:
    case kTimestampTz: {
        const QString t = r.text(i, field);
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        return d.isValid() ? formatDate(d) + t.mid(10, 9) : t;
    }
    case kNumeric:
    case kFloat4:
    case kFloat8: {
        const QString t = r.text(i, field);
        if (const auto d = Decimal::parse(t))
            return formatDecimalPlain(*d, d->scale(), Rounding::HalfEven);
        return t;
    }
    default:
        return r.text(i, field);
    }
}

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
    return fieldName(section);
}

} // namespace tulvar::ui
