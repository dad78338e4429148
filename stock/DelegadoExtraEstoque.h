#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The editors of the manual stock movements' cells: digits only (at most 13) with a lookup button
// in the product code, the amount editor in the two values, a quantity of three decimals, the
// "Entrada"/"Saída" list and the reason in upper case. The screen hears of every editor opened and
// of the lookup asked for.
class TDelegadoExtraEstoque : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<QString(int coluna)> campo;
    std::function<void(const QString& campo, QWidget* editor)> aberto;
    std::function<void()> pesquisa; // the product code's lookup button

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;
};
