#pragma once

#include "catalogue/FigurasCores.h"
#include "stock/DialogoLinhasItem.h"

class QComboBox;
class QTableView;
class TEditorValor;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada Produtos Grade": the quantities of one entry item by size and colour, each Salvar
// storing its row at once (or adding it to an equal one); on a posted entry the rows are only
// shown.
class TFrmEntradaProdutoGrade : public TDialogoLinhasItem {
    Q_OBJECT
public:
    TFrmEntradaProdutoGrade(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, qint64 produto,
                            bool somenteLeitura);

    QComboBox* codigo_tamanho = nullptr; // "Tamanho"
    QComboBox* codigo_cor = nullptr;     // "Cor", each colour with its picture
    TEditorValor* qtd = nullptr;         // "QTD"
    QTableView* GridGrade = nullptr;
    tulvar::ui::ResultModel* Tamanhos = nullptr; // the sizes' list
    tulvar::ui::ResultModel* Cores = nullptr;    // the colours' list
    tulvar::ui::ResultModel* EntradGrade = nullptr;

private:
    std::optional<qint64> grava() override;
    void limpa() override;
    TFigurasCores figuras_;
};
