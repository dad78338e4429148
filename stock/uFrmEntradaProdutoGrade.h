#pragma once

#include "catalogue/FigurasCores.h"
#include "platform/db/Connection.h"
#include "stock/DialogoEntrada.h"

class QComboBox;
class QPushButton;
class QTableView;
class TEditorLinhas;
class TEditorValor;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada Produtos Grade": the quantities of one entry item by size and colour, each Salvar
// storing its row at once (or adding it to an equal one); on a posted entry the rows are only
// shown.
class TFrmEntradaProdutoGrade : public TDialogoEntrada {
    Q_OBJECT
public:
    TFrmEntradaProdutoGrade(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, qint64 produto,
                            bool somenteLeitura);

    QPushButton *incluir = nullptr, *excluir = nullptr, *salvar = nullptr, *abandonar = nullptr;
    QComboBox* codigo_tamanho = nullptr; // "Tamanho"
    QComboBox* codigo_cor = nullptr;     // "Cor", each colour with its picture
    TEditorValor* qtd = nullptr;         // "QTD"
    QTableView* GridGrade = nullptr;
    tulvar::ui::ResultModel* Tamanhos = nullptr; // the sizes' list
    tulvar::ui::ResultModel* Cores = nullptr;    // the colours' list
    tulvar::ui::ResultModel* EntradGrade = nullptr;
    TEditorLinhas* editor = nullptr;

protected:
    bool tecla(QKeyEvent* e) override;

private:
    std::optional<qint64> grava();
    void limpa();
    tulvar::db::Connection& conexao_;
    qint64 numero_, produto_;
    TFigurasCores figuras_;
};
