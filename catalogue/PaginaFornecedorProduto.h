#pragma once

#include "shell/EditorLinhas.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTableView;
class TFrmCadastroProdutos;

// The product register's "Fornecedor" page: the suppliers' own codes of the product, edited with
// the page's five buttons (the window's function keys do not reach them).
class TPaginaFornecedorProduto : public QObject {
public:
    TPaginaFornecedorProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    tulvar::ui::ResultModel* TabelaProdutoFornecedor = nullptr;
    QTableView* GridProdutoFornecedor = nullptr;
    QLineEdit* CODIGO_FORNECEDOR2 = nullptr;
    QLineEdit* NOME_FORNECEDOR2 = nullptr;
    QLineEdit* CODIGO_PRODUTO_FORNECEDOR = nullptr;
    QPushButton *incluir4 = nullptr, *excluir4 = nullptr, *alterar4 = nullptr, *salvar4 = nullptr,
                *abandonar4 = nullptr;

    void abre() { editor->abre(); }
    void incluir4Click() { editor->incluirClick(); }
    void alterar4Click() { editor->alterarClick(); }
    void salvar4Click() { editor->salvarClick(); }
    void abandonar4Click() { editor->abandonarClick(); }
    void excluir4Click() { editor->excluirClick(); }
    void CODIGO_FORNECEDOR2PropertiesButtonClick();
    void CODIGO_FORNECEDOR2PropertiesEditValueChanged();

private:
    void mostra(int linha);
    std::optional<qint64> grava(std::optional<qint64> pk);
    TFrmCadastroProdutos& janela_;
    bool pesquisando_ = false;
};
