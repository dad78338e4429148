#pragma once

#include "shell/EditorLinhas.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTableView;
class TFrmCadastroProdutos;

// The product register's "Lote" page: the product's lots with their expiry and quantity, edited
// with the page's five buttons and the window's function keys. The rules (the checks of a lot,
// the refusals of a deletion) live in LotesProduto.
class TPaginaLoteProduto : public QObject {
public:
    TPaginaLoteProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    TEditorLinhas* editor = nullptr;
    tulvar::ui::ResultModel* TabelaLote = nullptr;
    QTableView* GridLote = nullptr;
    QLineEdit* lote = nullptr;
    QLineEdit* validade = nullptr;
    QLineEdit* qtd_lote = nullptr;
    QPushButton *Incluir3 = nullptr, *Excluir3 = nullptr, *Alterar3 = nullptr, *Salvar3 = nullptr,
                *Abandonar3 = nullptr;

    void abre();
    void Incluir3Click() { editor->incluirClick(); }
    void Alterar3Click() { editor->alterarClick(); }
    void Salvar3Click() { editor->salvarClick(); }
    void Abandonar3Click() { editor->abandonarClick(); }
    void Excluir3Click() { editor->excluirClick(); }

private:
    void mostra(int linha);
    void trava(bool livre);
    void alteracao();
    std::optional<qint64> grava(std::optional<qint64> pk);
    bool exclui(qint64 pk);
    qint64 produtoDaLinha(int linha) const;
    TFrmCadastroProdutos& janela_;
    qint64 produtoEditado_ = 0; // the product of the row added or altered
};
