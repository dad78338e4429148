#pragma once

#include "platform/db/Connection.h"
#include "pos/PaginasVenda.h"

#include <QString>

namespace tulvar::quotes {

// One tab of the quote screen: the grid over one of the station's line work tables ("Produtos"
// over the product lines, "Serviços" over the service lines), the sale's editable grid over a
// work table. A line is written to the table the moment it is added and every cell the moment
// it is left; the cells with rules of their own hand their value to the lines' handlers.
// Columns are named after the grid ("GridTmpOrcamentos2_qtd") and addressed here by their field.
class TPaginaLinhasOrcamento : public pos::TPaginaGradeVenda {
    Q_OBJECT
public:
    struct Coluna {
        const char* campo;
        const char* legenda;
        bool editavel;
        int casas; // decimals shown; -1 for text
    };
    // `tabela` is the quoted work table name; `grade` the grid's component name.
    TPaginaLinhasOrcamento(db::Connection& c, QString tabela, const char* grade, const QList<Coluna>& colunas,
                           QWidget* parent = nullptr);

    QTableView* Grade() const { return Grid(); }
    int Linhas() const;
    // The component name of the field's column ("GridTmpOrcamentos2_qtd").
    QString Nome(const QString& campo) const;
    // The grid column of a field, or -1.
    int IndiceColuna(const QString& campo) const;

    void Recarrega();
    // Shows or hides a column by its field.
    void MostraColuna(const QString& campo, bool visivel);
    bool ColunaVisivel(const QString& campo) const;
    void DefineEditavel(const QString& campo, bool editavel);

    // "[F2] - Incluir": a new line of quantity 1 is written at once, and its code cell is opened.
    void Incluir();
    // "[F3] - Excluir": the current line, once asked, is deleted. False when nothing was deleted.
    bool Excluir();
    // The key of the current line; 0 without one.
    qint64 PkAtual() const;

private:
    db::Connection& c_;
    QString tabela_;
    QString prefixo_;
};

// The product lines' and the service lines' columns, in the grids' order.
QList<TPaginaLinhasOrcamento::Coluna> ColunasProdutos();
QList<TPaginaLinhasOrcamento::Coluna> ColunasServicos();

} // namespace tulvar::quotes
