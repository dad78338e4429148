#pragma once

#include <QStyledItemDelegate>

#include <functional>

// The editor of a grid's code cell that has a lookup: a button at its end ("Tecle [F6] Para
// Pesquisar") that runs `pesquisa`, and the grid's key filter `teclas` (F6) on the editor too. With
// no filter given, F6 in the editor runs `pesquisa` itself.
class TDelegadoPesquisa : public QStyledItemDelegate {
public:
    TDelegadoPesquisa(std::function<void()> pesquisa, QObject* teclas, QObject* pai);
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<void()> pesquisa_;
    QObject* teclas_;
};
