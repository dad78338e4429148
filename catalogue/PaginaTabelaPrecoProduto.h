/*
 * Declares the page object that joins one TEditorLinhas to three edit controls. The constructor
 * fills the pointers, while abre and the click methods only pass the call on to editor, so they
 * depend on construction being complete.
 */
#pragma once

#include "shell/EditorLinhas.h"

#include <QObject>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TFrmCadastroProdutos;

// The record's "Tabela de Preços" page: the product's price in each price table, edited with the
// page's five buttons.
class TPaginaTabelaPrecoProduto : public QObject {
public:
    TPaginaTabelaPrecoProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    // The editor's own model, as GridTabelaPrecos is its own grid: both are shared with it, not
    // copies.
    tulvar::ui::ResultModel* QueTabelaPrecos = nullptr;
    QStringList ListaTabelasPrecos; // the names NOME_TABELA offers
    QTableView* GridTabelaPrecos = nullptr;
    QComboBox* NOME_TABELA = nullptr;
    QLineEdit* PRECO_TABELA = nullptr;
    QLineEdit* QTD_TABELA = nullptr;
    QPushButton *incluir6 = nullptr, *excluir6 = nullptr, *alterar6 = nullptr, *salvar6 = nullptr,
                *abandonar6 = nullptr;

    void abre() { editor->abre(); }
    void incluir6Click() { editor->incluirClick(); }
    void alterar6Click() { editor->alterarClick(); }
    void salvar6Click() { editor->salvarClick(); }
    void abandonar6Click() { editor->abandonarClick(); }
    void excluir6Click() { editor->excluirClick(); }

private:
    void mostra(int linha);
    void trava(bool livre);
    std::optional<qint64> grava(std::optional<qint64> pk);
    // Held by reference, so the window has to outlive the page.
    TFrmCadastroProdutos& janela_;
};
