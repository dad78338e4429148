#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "stock/DialogoEntrada.h"

#include <QList>

#include <functional>
#include <optional>

class QLayout;
class QPushButton;
class QTableView;
class TEditorLinhas;

// What the grade and lot dialogs of an entry item share: the child-row editor's Incluir, Excluir,
// Salvar and Abandonar (rows are added, merged or deleted, never altered), a line of inputs that
// takes typing only for the new row, the item's rows below it, and on a posted entry the rows
// only shown. Every Salvar and Excluir commits on its own.
class TDialogoLinhasItem : public TDialogoEntrada {
    Q_OBJECT
public:
    QPushButton *incluir = nullptr, *excluir = nullptr, *salvar = nullptr, *abandonar = nullptr;
    TEditorLinhas* editor = nullptr;

protected:
    struct Lista {
        const char* grade; // object names: the list, its model
        const char* modelo;
        QList<tulvar::ui::ResultModel::Column> colunas;
        tulvar::ui::ResultModel* apresentacao; // the model that presents the rows
        std::function<tulvar::db::Result()> consulta;
        std::function<void(qint64 pk)> exclui;
    };
    TDialogoLinhasItem(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, qint64 produto);

    // The buttons, the input line (`entradas` in order, the first focused by Incluir) and the list,
    // then the rows read; `somenteLeitura` keeps Incluir and Excluir off.
    QTableView* monta(const Lista& lista, QList<QWidget*> entradas, QLayout* linha, bool somenteLeitura);
    // Stores the typed row; the key of the row that took it, nothing when refused or not stored.
    virtual std::optional<qint64> grava() = 0;
    // The input line emptied.
    virtual void limpa() = 0;
    bool tecla(QKeyEvent* e) override;

    tulvar::db::Connection& conexao_;
    qint64 numero_, produto_;
};
