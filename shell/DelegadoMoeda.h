#pragma once

#include <QString>
#include <QStyledItemDelegate>

// Money in a grid cell as the store reads it: "R$ 1.234,50", "-R$ 1,00". The cell's value may come
// in the database's form ("1234.5") or the screen's ("1234,50"); anything else is shown as it is.
QString TextoMoeda(const QString& valor);

class TDelegadoMoeda : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& valor, const QLocale& local) const override;
};
