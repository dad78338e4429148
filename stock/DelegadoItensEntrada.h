#pragma once

#include "shell/EditorValor.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

// The editors of the entry item grid's cells: the amount editor, bounded by each number column,
// in the cost, quantity, price, percentage and tax cells; digits only in the product and profile
// codes and the CFOP, each code with its lookup buttons; a bounded text elsewhere. A blank number
// cell is written as blank (no value), so the rules can tell it from a typed 0. The grid hears of
// every editor opened and of every button pressed.
class TDelegadoItensEntrada : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<QString(int coluna)> campo; // the column's field
    std::function<void(const QString& campo, QWidget* editor)> aberto;
    // A lookup button: "pesquisaProduto", "cadastroProduto" or "pesquisaCfop".
    std::function<void(const QString& botao)> botao;
    // A button's own hint, over the grid's ("cadastroProduto" → its text).
    QHash<QString, QString> dicas;
    // The number columns and their limits; any other column is text.
    QHash<QString, TLimitesValor> limites;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;
};
