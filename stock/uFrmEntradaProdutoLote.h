#pragma once

#include "platform/db/Connection.h"
#include "stock/DialogoEntrada.h"

class QLineEdit;
class QPushButton;
class QTableView;
class TEditorLinhas;
class TEditorValor;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada Produtos Lote": the quantities of one entry item by lot and expiry date, each Salvar
// storing its row at once (or adding it to the row of the same lot); on a posted entry the rows
// are only shown.
class TFrmEntradaProdutoLote : public TDialogoEntrada {
    Q_OBJECT
public:
    TFrmEntradaProdutoLote(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, qint64 produto,
                           bool somenteLeitura);

    QPushButton *incluir = nullptr, *excluir = nullptr, *salvar = nullptr, *abandonar = nullptr;
    QLineEdit* lote = nullptr;     // "Lote"
    QLineEdit* validade = nullptr; // "Validade"
    TEditorValor* qtd = nullptr;   // "QTD"
    QTableView* GridLote = nullptr;
    tulvar::ui::ResultModel* EntradLote = nullptr;
    TEditorLinhas* editor = nullptr;

protected:
    bool tecla(QKeyEvent* e) override;

private:
    std::optional<qint64> grava();
    void limpa();
    tulvar::db::Connection& conexao_;
    qint64 numero_, produto_;
};
