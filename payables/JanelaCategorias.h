#pragma once

#include "payables/JanelaGradeImediata.h"

// The twin grids of the expense and revenue categories (`despesas`, `receitas`: `codigo` given by
// the database, `nome` in upper case), every change stored at once; a category added empty by
// "Incluir", deleted after the question (the database refuses one that another table refers to),
// found by its name.
class TJanelaCategorias : public TJanelaGradeImediata {
    Q_OBJECT
public:
    enum Coluna { Codigo, Nome, NumeroColunas };

    struct Definicao {
        QString caption;     // "Manutenção De Despesas"
        QString nomeObjeto;  // "FrmManutencaoDespesas"
        QString tabela;      // "despesas"
        QString nomeGrade;   // "GridDespesas"
        QString nomeModelo;  // "Despesas"
        QString titulo;      // "Pesquisa De Despesas"
        int tamanhoNome = 0; // the name column's width in the table
    };

    TJanelaCategorias(const Definicao& d, QWidget* parent, tulvar::db::Connection* conexao);

    tulvar::payables::TModeloGradeImediata* Categorias = nullptr;

    void incluirClick() override;
    void excluirClick() override;
    void PesquisarClick() override;
    // The grid read again, the last row focused.
    void carrega();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Definicao d_;
};
