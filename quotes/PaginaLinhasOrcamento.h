#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QWidget>

class QTableView;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::quotes {

// One tab of the quote screen: the grid over one of the station's line work tables ("Produtos"
// over the product lines, "Serviços" over the service lines), read again after every change. A
// line is written to the table the moment it is added; the cells' editing is the lines' own work.
// Numbers show in the screen's form, with the decimals of their columns.
class TPaginaLinhasOrcamento : public QWidget {
    Q_OBJECT
public:
    struct Coluna {
        const char* campo;
        const char* legenda;
    };
    // `tabela` is the quoted work table name; `grade` the grid's component name.
    TPaginaLinhasOrcamento(db::Connection& c, QString tabela, const char* grade, QList<Coluna> colunas,
                           QWidget* parent = nullptr);

    QTableView* Grade() const { return grade_; }
    ui::ResultModel* Modelo() const { return modelo_; }
    int Linhas() const;
    // A cell of the grid is being edited (its editor has the focus).
    bool Editando() const;

    void Recarrega();
    // Shows or hides a column by its field.
    void MostraColuna(const QString& campo, bool visivel);
    bool ColunaVisivel(const QString& campo) const;

    // "[F2] - Incluir": a new line of quantity 1 is written at once, and the grid stands on it.
    void Incluir();
    // "[F3] - Excluir": the current line, once asked, is deleted. False when nothing was deleted.
    bool Excluir();

private:
    int IndiceColuna(const QString& campo) const;
    db::Connection& c_;
    QString tabela_;
    QList<Coluna> colunas_;
    QTableView* grade_ = nullptr;
    ui::ResultModel* modelo_ = nullptr;
};

// The product lines' and the service lines' columns, in the grids' order.
QList<TPaginaLinhasOrcamento::Coluna> ColunasProdutos();
QList<TPaginaLinhasOrcamento::Coluna> ColunasServicos();

} // namespace tulvar::quotes
