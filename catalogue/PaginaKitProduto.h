#pragma once

#include "catalogue/PrecosProduto.h"
#include "shell/EditorLinhas.h"

#include <QObject>

class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class TFrmCadastroProdutos;
class TPesquisaDados;

// The record's "Produtos Kit" page: the component rows of the kit on screen, their editors with
// the kit row's price chains, the re-pricing of the kit when a row is saved (KitProduto's rules),
// and the kit report.
class TPaginaKitProduto : public QObject {
public:
    TPaginaKitProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    tulvar::ui::ResultModel* ProdutosKit = nullptr;
    QTableView* GridKit = nullptr;
    QTableView* RodapeKit = nullptr; // the sums under the grid's columns
    QLineEdit* codigo_produto_kit = nullptr;
    QLineEdit* nome_produto_kit = nullptr;
    QLineEdit* qtd_kit = nullptr;
    // Cost, margin, cash price, interest and credit price of the component row.
    QLineEdit *cxDBCurrencyEdit2 = nullptr, *cxDBCurrencyEdit3 = nullptr, *cxDBCurrencyEdit4 = nullptr,
              *cxDBCurrencyEdit5 = nullptr, *cxDBCurrencyEdit6 = nullptr;
    QPushButton *incluir7 = nullptr, *excluir7 = nullptr, *salvar7 = nullptr, *abandonar7 = nullptr,
                *alterar7 = nullptr;
    QPushButton* Imprimir = nullptr;
    TPesquisaDados* PesquisaDadosProdutos = nullptr;
    tulvar::precos::TEditoresPreco PrecosKit{tulvar::precos::TEditoresPreco::Conjunto::Kit};

    // The page shown: a row still open for this kit stays as typed; one left open on another kit
    // is dropped with the list it belonged to.
    void abre();
    void incluir7Click() { editor->incluirClick(); }
    void alterar7Click() { editor->alterarClick(); }
    void salvar7Click() { editor->salvarClick(); }
    void abandonar7Click() { editor->abandonarClick(); }
    void excluir7Click() { editor->excluirClick(); }
    void codigo_produto_kitPropertiesButtonClick();
    // True when the code stands (a component found, or nothing to look up).
    bool codigo_produto_kitPropertiesEditValueChanged();
    // True when the key is refused.
    bool codigo_produto_kitKeyPress(QKeyEvent* event);
    void ImprimirClick();
    void saiPrecoKit(QLineEdit* editor);

private:
    void montaEditores(QGridLayout* g, int& coluna);
    void carregaKit();
    bool confereKitDaPagina();
    void mostraLinhaKit(int linha);
    void mostraPrecoKit(tulvar::precos::TEditoresPreco::Campo c);
    void trava(bool livre);
    void atualizaRodapeKit();
    std::optional<qint64> grava(std::optional<qint64> pk);
    QLineEdit* editorPrecoKit(tulvar::precos::TEditoresPreco::Campo c) const;

    TFrmCadastroProdutos& janela_;
    QWidget* pagina_;
    qint64 kitDaPagina_ = 0;             // the kit whose rows the page lists (0: none)
    qint64 kitEditado_ = 0;              // the kit of the row being added or altered
    std::optional<qint64> pkKitEditado_; // the row being altered
    std::optional<tulvar::precos::TEditoresPreco::Campo> digitandoKit_;
};
