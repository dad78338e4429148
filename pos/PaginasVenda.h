#pragma once

#include "pos/GradeVenda.h"
#include "pos/PaginaGradeTamanhoVenda.h"
#include "pos/PaginaLoteVenda.h"
#include "pos/TabelasVenda.h"

#include <QTableView>
#include <QWidget>

// The four pages of the sale screen's page control `pgProdutoseServicos`: the product lines, the
// service lines, and the lot and size/colour entry of the current product line.

namespace tulvar::pos {

// The table view of a grid page; it tells whether a cell is being edited.
class TTabelaVenda : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    bool Editando() const { return state() == QAbstractItemView::EditingState; }
    // Leaves the cell being edited without writing what its editor holds: a value written to
    // the table meanwhile (the scale's weight) is not overwritten by the older text.
    void AbandonaEdicao();
};

// A grid page over one work table.
class TPaginaGradeVenda : public QWidget {
    Q_OBJECT
public:
    TPaginaGradeVenda(db::Connection& c, const QString& tabelaSql, const QString& nomeGrade,
                      QList<TColunaGrade> colunas, QWidget* parent = nullptr);

    TTabelaVenda* Grid() const { return grid_; }
    TModeloGradeVenda* Modelo() const { return modelo_; }
    // Shows or hides a column by its component name.
    void MostraColuna(const QString& nome, bool visivel);
    bool ColunaVisivel(const QString& nome) const;
    // Focuses the grid and opens the cell of the column for editing (on the current row).
    void EditaColuna(const QString& nome);
    // The component name of the current column.
    QString ColunaAtual() const;
    bool Editando() const;

private:
    TTabelaVenda* grid_;
    TModeloGradeVenda* modelo_;
};

// "[F8] - Produtos": the product lines (`GridTmpVendas2`, every column of the item entry).
class TPaginaProdutosVenda : public TPaginaGradeVenda {
    Q_OBJECT
public:
    TPaginaProdutosVenda(db::Connection& c, const TTabelasVenda& tabelas, QWidget* parent = nullptr);
};

// "[F9] - Serviços": the service lines (`GridTmpVendas6`).
class TPaginaServicosVenda : public TPaginaGradeVenda {
    Q_OBJECT
public:
    TPaginaServicosVenda(db::Connection& c, const TTabelasVenda& tabelas, QWidget* parent = nullptr);
};

} // namespace tulvar::pos
