#pragma once

#include "shell/EditorLinhas.h"

#include <QObject>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TFrmCadastroProdutos;

// The product register's "Conversão de UN" page: the units the product is bought in and how many
// selling units each holds, edited with the page's five buttons.
class TPaginaConversaoProduto : public QObject {
public:
    TPaginaConversaoProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    tulvar::ui::ResultModel* TabelaUnidades = nullptr;
    QTableView* GridUnidades = nullptr;
    QComboBox* UN_COMPRA = nullptr;
    QLineEdit* QTD_UN_COMPRA = nullptr;
    QComboBox* UN_VENDA = nullptr;
    QLineEdit* QTD_UN_VENDA = nullptr;
    QGroupBox* OPERACAO = nullptr;
    QRadioButton* OPERACAO_MULTIPLICACAO = nullptr;
    QRadioButton* OPERACAO_DIVISAO = nullptr;
    QPushButton *incluir5 = nullptr, *excluir5 = nullptr, *alterar5 = nullptr, *salvar5 = nullptr,
                *abandonar5 = nullptr;

    void abre() { editor->abre(); }
    void incluir5Click() { editor->incluirClick(); }
    void alterar5Click() { editor->alterarClick(); }
    void salvar5Click() { editor->salvarClick(); }
    void abandonar5Click() { editor->abandonarClick(); }
    void excluir5Click() { editor->excluirClick(); }

private:
    void mostra(int linha);
    void trava(bool livre);
    void inclusao();
    std::optional<qint64> grava(std::optional<qint64> chave);
    QString unidadeDoProduto() const;
    TFrmCadastroProdutos& janela_;
    QString operacao_; // the stored operation of the row altered
};
