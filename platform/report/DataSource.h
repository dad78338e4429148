#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tulvar::report {

// The rows a data view prints, with cells read by column index; columns are found by name
// without regard to case.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rows() const = 0;
    virtual int column(const QString& name) const = 0; // -1 when missing
    virtual bool isNull(int row, int col) const = 0;
    virtual QString text(int row, int col) const = 0;
    virtual std::optional<Decimal> decimal(int row, int col) const = 0;
    virtual std::optional<QDate> date(int row, int col) const = 0;
};

// A query result: the caller keeps it alive while the report runs.
class ResultSource : public DataSource {
public:
    explicit ResultSource(const db::Result& r) : r_(r) {}
    int rows() const override { return r_.rows(); }
    int column(const QString& name) const override { return r_.column(name); }
    bool isNull(int row, int col) const override { return r_.isNull(row, col); }
    QString text(int row, int col) const override;
    std::optional<Decimal> decimal(int row, int col) const override;
    std::optional<QDate> date(int row, int col) const override;

private:
    const db::Result& r_;
};

// A query result owned by the view.
class OwnedResultSource : public ResultSource {
public:
    explicit OwnedResultSource(db::Result&& r) : ResultSource(own_), own_(std::move(r)) {}

private:
    db::Result own_;
};

// Rows built in code (QString, integers, Decimal, QDate; an invalid QVariant is null).
class TableSource : public DataSource {
public:
    explicit TableSource(QStringList columns) : columns_(std::move(columns)) {}
    TableSource& addRow(QList<QVariant> values);
    int rows() const override { return int(rows_.size()); }
    int column(const QString& name) const override;
    bool isNull(int row, int col) const override;
    QString text(int row, int col) const override;
    std::optional<Decimal> decimal(int row, int col) const override;
    std::optional<QDate> date(int row, int col) const override;

private:
    const QVariant& cell(int row, int col) const;
    QStringList columns_;
    QList<QList<QVariant>> rows_;
};

} // namespace tulvar::report
