#pragma once

// The product search of the counter's price lookup and of the product picker: by code (Enter
// searches, inactive products included) or by name (every change searches the names that begin
// with the text; the price lookup shows active products only).

#include "platform/db/Connection.h"

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;
namespace tulvar::ui {
class ResultModel;
}

enum class ModoBuscaProduto { Codigo = 0, Nome = 1 };
enum class UsoBuscaProduto { ConsultaPreco, Selecao };

struct SqlBuscaProduto {
    QString sql;
    tulvar::db::Params params;
};
// The statement of a search, or nothing when the text is empty (the grid is emptied).
std::optional<SqlBuscaProduto> SqlBuscaProdutos(UsoBuscaProduto uso, ModoBuscaProduto modo,
                                                const QString& texto);
// The text's maximum length: 13 for a code, 45 for a name.
int TamanhoBuscaProduto(ModoBuscaProduto modo);

// The search controls and the read-only grid, shared by both screens.
class TBuscaProdutos : public QWidget {
    Q_OBJECT
public:
    TBuscaProdutos(UsoBuscaProduto uso, tulvar::db::Connection& conexao, QWidget* parent);

    QComboBox* pesquisar_pelo = nullptr;
    QLineEdit* pesquisar_por = nullptr;
    QTableView* grade = nullptr;
    tulvar::ui::ResultModel* Produtos = nullptr;

    ModoBuscaProduto modo() const;
    // Runs the search of the text (Enter in code mode, each change in name mode).
    void pesquisa();
    // The grid's current row (-1: none).
    int linhaAtual() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void trocaModo();
    UsoBuscaProduto uso_;
    tulvar::db::Connection& conexao_;
};
