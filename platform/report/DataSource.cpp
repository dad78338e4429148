/*
 * Reads report cells as text, decimals or dates, from a query result or from rows built in code.
 * Conversions happen at each read, and nothing is cached. A null cell gives an empty text or no
 * decimal, and both sources print dates through formatDate, so a column looks the same wherever it
 * comes from.
 */
#include "platform/report/DataSource.h"

#include "platform/core/Format.h"

namespace tulvar::report {

QString ResultSource::text(int row, int col) const {
    // Dates read as the short date of the reports rather than the server's ISO form.
    if (!r_.isNull(row, col)) {
        const QString raw = r_.text(row, col);
        // Only text shaped like 2024-03-15 is tried as a date; 1234-56-78 has the shape but is no
        // valid date, so it stays as it is.
        if (raw.size() == 10 && raw[4] == u'-' && raw[7] == u'-') {
            const QDate d = QDate::fromString(raw, QStringLiteral("yyyy-MM-dd"));
            if (d.isValid())
                return formatDate(d);
        }
        return raw;
    }
    return QString();
}

std::optional<Decimal> ResultSource::decimal(int row, int col) const {
    if (r_.isNull(row, col))
        return std::nullopt;
    return Decimal::parse(r_.text(row, col).trimmed());
}

std::optional<QDate> ResultSource::date(int row, int col) const {
    return r_.date(row, col);
}

TableSource& TableSource::addRow(QList<QVariant> values) {
    // Short rows are padded with invalid variants, which read as null, so an index from column()
    // is valid in each row.
    while (values.size() < columns_.size())
        values.append(QVariant());
    rows_.append(std::move(values));
    return *this;
}

int TableSource::column(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QVariant& TableSource::cell(int row, int col) const {
    return rows_.at(row).at(col);
}

bool TableSource::isNull(int row, int col) const {
    const QVariant& v = cell(row, col);
    return !v.isValid() || v.isNull();
}

QString TableSource::text(int row, int col) const {
    const QVariant& v = cell(row, col);
    if (isNull(row, col))
        return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType() == QMetaType::fromType<QDate>())
        return formatDate(v.toDate());
    return v.toString();
}

std::optional<Decimal> TableSource::decimal(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QVariant& v = cell(row, col);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    return Decimal::parse(v.toString().trimmed());
}

std::optional<QDate> TableSource::date(int row, int col) const {
    if (isNull(row, col))
        return std::nullopt;
    const QVariant& v = cell(row, col);
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate();
    // A text cell is tried as ISO first, then in the form parseScreenDate takes.
    const QDate d = QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    return parseScreenDate(v.toString());
}

} // namespace tulvar::report
