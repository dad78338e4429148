#pragma once

#include "platform/db/Connection.h"
#include "shell/EditorLinhas.h"

#include <QObject>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class TFrmCadastroProdutos;

// The product register's "Grade" page: the product's stock split by size and colour (the
// colours with their pictures), edited with the page's five buttons and the window's function
// keys. The rules (merging a row, the refusals of a deletion) live in GradeProduto.
class TPaginaGradeProduto : public QObject {
public:
    TPaginaGradeProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    // The register's size and colour lists; the colours carry their picture.
    tulvar::ui::ResultModel* Listartamanhos = nullptr;
    tulvar::ui::ResultModel* ListarCores = nullptr;
    tulvar::ui::ResultModel* VW_GRID_PRODUTOGRADE = nullptr;
    QTableView* GridGrade = nullptr;
    QComboBox* codigo_tamanho = nullptr;
    QComboBox* codigo_cor = nullptr;
    QSpinBox* qtd = nullptr;
    QPushButton *incluir2 = nullptr, *excluir2 = nullptr, *alterar2 = nullptr, *Salvar2 = nullptr,
                *Abandonar2 = nullptr;

    void abre();
    void incluir2Click() { editor->incluirClick(); }
    void alterar2Click() { editor->alterarClick(); }
    void Salvar2Click() { editor->salvarClick(); }
    void Abandonar2Click() { editor->abandonarClick(); }
    void excluir2Click() { editor->excluirClick(); }

private:
    void montaListas(QVBoxLayout* pagina);
    void abreListas();
    void mostra(std::optional<qint64> pk);
    void alteracao();
    bool confereAlteracao();
    std::optional<qint64> grava(std::optional<qint64> pk);
    bool exclui(qint64 pk);
    TFrmCadastroProdutos& janela_;
    qint64 produtoEditado_ = 0;
    std::optional<qint64> pkAlterado_;
    tulvar::db::Result linhaAlterada_;
};
