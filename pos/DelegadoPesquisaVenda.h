#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace tulvar::pos {

// The editor of a code cell of the sale's grids: a lookup button at its end ("Tecle [F6] Para
// Pesquisar") that runs `pesquisa`, and the grid's key filter (F6) on the editor too.
class TDelegadoPesquisaVenda : public QStyledItemDelegate {
public:
    TDelegadoPesquisaVenda(std::function<void()> pesquisa, QObject* teclas, QObject* pai);
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

private:
    std::function<void()> pesquisa_;
    QObject* teclas_;
};

} // namespace tulvar::pos
