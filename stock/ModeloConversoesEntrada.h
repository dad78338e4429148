#pragma once

#include "catalogue/ConversaoUnProduto.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

// The conversion dialog's list: the product's kept conversions and those added for this use,
// "UN COMPRA", "QTD", "UN VENDA", "QTD", "OPERAÇÃO". A cell may be changed for this use (the units
// from the unit register, the operation "*" or "/"); the list adds or deletes no row by itself.
class TModeloConversoes : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<TConversaoUn>& linhas() const { return linhas_; }
    void define(QList<TConversaoUn> l);
    void acrescenta(const TConversaoUn& c);

    int rowCount(const QModelIndex& p = {}) const override;
    int columnCount(const QModelIndex& p = {}) const override;
    QVariant headerData(int s, Qt::Orientation o, int papel) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // A unit or operation as chosen; a quantity as typed ("1,5"), empty for none. A text that is
    // no quantity changes nothing.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override;

private:
    QList<TConversaoUn> linhas_;
};

// The list's editors: the units of the register and the two operations in a drop-down, the
// quantities in a line.
class TDelegadoConversoes : public QStyledItemDelegate {
public:
    TDelegadoConversoes(QStringList unidades, QObject* parent)
        : QStyledItemDelegate(parent), unidades_(std::move(unidades)) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;

private:
    QStringList unidades_;
};
