#pragma once

#include <QStyledItemDelegate>

#include <QtGlobal>

#include <functional>
#include <optional>

class TPesquisaDados;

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

class TModeloGradeVenda;
class TTabelaVenda;

// What a code cell's lookup chose: the code, and the grid line it goes into.
struct TEscolhaPesquisaVenda {
    qint64 codigo = 0;
    int linha = -1;
};

// Runs the lookup `p` over the grid: the cell's edit is dropped first, and a grid without lines
// gets one from `incluiLinha` for the chosen code; the current line, else the last. Nothing when
// the operator chose nothing.
std::optional<TEscolhaPesquisaVenda> EscolheNaPesquisa(TPesquisaDados& p, TTabelaVenda* g,
                                                       TModeloGradeVenda* m,
                                                       const std::function<void()>& incluiLinha);

} // namespace tulvar::pos
