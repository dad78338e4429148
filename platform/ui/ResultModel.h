#pragma once

#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tulvar::ui {

// The rows of a query as a table model, for every grid over the database. A paged query is read
// a page at a time as the grid shows it (canFetchMore/fetchMore), so a search over a large table
// costs only the rows on screen; a counted query has every row from the start and reads the page
// that holds whichever row the grid shows or the code asks for; a result already read (a
// console's statement) is shown whole.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);
    ~ResultModel() override;

    // Grid columns bound to result fields by name; empty: every field of the result, in order.
    struct Column {
        QString field;
        QString caption; // empty: the field name
    };
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return columns_; }

    // Shows a result already read, all its rows.
    void setResult(db::Result result);
    // Runs `sql` with its parameters, reading `pageSize` rows at a time: each page is the same
    // text with " LIMIT n OFFSET m" appended. The first page is read now; throws db::Error.
    void openPaged(db::Connection& connection, const QString& sql, const db::Params& params, int pageSize);
    // Runs `sql` (without ORDER BY) in the order `orderBy` (terms separated by commas, each a
    // column or expression with an optional ASC/DESC and NULLS FIRST/LAST; the order must be total,
    // ending in a unique key). The rows are counted now and the first page read; any other page is
    // read when one of its rows is asked for, pages in the second half from the end in the
    // reversed order so that the last page costs what the first does. A few pages are kept, the
    // least recently used let go. Throws db::Error.
    void openCounted(db::Connection& connection, const QString& sql, const QString& orderBy,
                     const db::Params& params, int pageSize);
    // A counted result: the page holding `row` read again, so a row changed in the database shows
    // its new values; when the number of rows changed meanwhile, the whole result is counted and
    // read again. Other results are read again whole. Throws db::Error.
    void refreshRow(int row);
    // Pages read from the database since the result was opened (the first included).
    int pagesRead() const { return pagesRead_; }
    // No fields and no rows.
    void clear();
    bool isOpen() const { return open_; }

    // Fields of the open result (known also when it has no rows).
    int fieldCount() const;
    QString fieldName(int field) const;
    unsigned int fieldType(int field) const;
    // Field index by name without regard to case, or -1.
    int fieldIndex(const QString& name) const;

    // Rows read so far (the model's rowCount()).
    int loadedRows() const { return rows_; }
    // Reads every remaining page.
    void fetchAll();

    // Cell access for code, by field index; rows are those read so far.
    bool isNull(int row, int field) const;
    QString text(int row, int field) const;
    std::optional<qint64> integer(int row, int field) const;
    std::optional<Decimal> decimal(int row, int field) const;
    std::optional<QDate> date(int row, int field) const;
    std::optional<QDateTime> timestamp(int row, int field) const;
    std::optional<bool> flag(int row, int field) const;
    // The cell as the grid shows it: dates dd/MM/yyyy, numbers with the decimal comma.
    QString displayText(int row, int field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The model column's field index in the result, or -1 when the bound field is missing.
    int fieldOfColumn(int column) const;

private:
    void open(db::Connection& connection, const QString& sql, const db::Params& params, int pageSize,
              const std::function<void()>& read);
    void readMore();
    void reportLater(const std::exception& e) const;
    const db::Result& locate(int row, int& inner) const;
    template <typename F> auto at(int row, F&& f) const {
        int inner = 0;
        const db::Result& r = locate(row, inner);
        return f(r, inner);
    }
    db::Result queryPage();
    void readPage();
    struct CachedPage {
        db::Result rows;
        bool reversed = false;
        quint64 used = 0;
    };
    const db::Result& locateCounted(int row, int& inner) const;
    CachedPage readCountedPage(int page) const;
    int countRows() const;
    void rebind();
    void empty();

    QList<Column> columns_;
    std::vector<int> columnFields_;
    std::vector<db::Result> pages_;
    std::vector<int> pageStarts_;
    int rows_ = 0;
    bool open_ = false;
    bool more_ = false;
    bool busy_ = false;
    db::Connection* connection_ = nullptr;
    QString sql_;
    db::Params params_;
    int pageSize_ = 0;
    mutable bool cellFailureShown_ = false;
    bool counted_ = false;
    QString order_, reverseOrder_;
    mutable std::map<int, CachedPage> cache_; // pages past the first, by number
    mutable quint64 useClock_ = 0;
    mutable int pagesRead_ = 0;
};

} // namespace tulvar::ui
