#pragma once

#include "stock/DialogoLinhasItem.h"

class QLineEdit;
class QTableView;
class TEditorValor;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada Produtos Lote": the quantities of one entry item by lot and expiry date, each Salvar
// storing its row at once (or adding it to the row of the same lot); on a posted entry the rows
// are only shown.
class TFrmEntradaProdutoLote : public TDialogoLinhasItem {
    Q_OBJECT
public:
    TFrmEntradaProdutoLote(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, qint64 produto,
                           bool somenteLeitura);

    QLineEdit* lote = nullptr;     // "Lote"
    QLineEdit* validade = nullptr; // "Validade"
    TEditorValor* qtd = nullptr;   // "QTD"
    QTableView* GridLote = nullptr;
    tulvar::ui::ResultModel* EntradLote = nullptr;

private:
    std::optional<qint64> grava() override;
    void limpa() override;
};
