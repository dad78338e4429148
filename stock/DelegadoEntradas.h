#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QLineEdit;

// The editors of the purchase entry list's cells: the amount editor in the money cells, the
// masked date, digits only (at most 9) in the document and code cells, "Sim"/"Não" and
// "Vista"/"Prazo" lists, and a lookup button in the two code cells. The screen hears of every
// editor opened and of every lookup asked for.
class TDelegadoEntradas : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<QString(int coluna)> campo; // the column's field
    std::function<void(const QString& campo, QWidget* editor)> aberto;
    std::function<void(const QString& campo)> pesquisa; // the lookup button of a code cell

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;
};

// A masked date cell's text written: an empty one clears the cell, one that is no date is refused
// with "Data Inválida !".
void GravaDataCelula(const QLineEdit* e, QAbstractItemModel* m, const QModelIndex& i);
