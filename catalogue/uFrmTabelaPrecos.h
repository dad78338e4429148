#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace tulvar::ui {
class ResultModel;
}

// The price lists of a product, as every item grid reads them to offer one: the list's price and
// quantity and the commission of its name.
tulvar::db::Result LeTabelasPrecoProduto(tulvar::db::Connection& conexao, qint64 codigoProduto);

// What the picker gave back: no list to offer (the dialog was not shown), a list chosen, or
// Cancelar pressed.
enum class TResultadoTabelaPreco { SemTabelas, Escolhida, Recusada };
struct TTabelaPrecoEscolhida {
    TResultadoTabelaPreco resultado = TResultadoTabelaPreco::SemTabelas;
    QString tabela;
    std::optional<tulvar::Decimal> preco, qtd, comissao;
};

// The row the picker stood on when it closed, as the caller reads it: refused when `confirma` is
// false, no list when there is no row to stand on. Fields missing from the reading stay empty.
TTabelaPrecoEscolhida LinhaTabelaPreco(const tulvar::ui::ResultModel& m, int linha, bool confirma);

// "Lista de Preços": the named price lists that hold a product. Choosing, every way out but
// Cancelar takes the focused list; viewing, the button panel is hidden and nothing is read back.
class TFrmTabelaPrecos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTabelaPrecos(QWidget* parent = nullptr);
    ~TFrmTabelaPrecos() override;

    QLabel* Label1 = nullptr;
    QTableView* GridEntrad2 = nullptr;
    QWidget* Panel = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    // The dialog's own reading; a viewer binds the grid to its caller's model instead.
    tulvar::ui::ResultModel* TabelaPrecos = nullptr;
    bool Confirma = true;

    // Shows `m` in the grid (the dialog's own model or a caller's), standing on its first row.
    void Liga(tulvar::ui::ResultModel* m);
    // The row with the focus, or -1.
    int LinhaFocada() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The open picker, while it is open.
extern QPointer<TFrmTabelaPrecos> FrmTabelaPrecos;

// Choosing: reads the product's lists; with none, returns SemTabelas without showing anything;
// else shows the picker modally and returns the list taken or the refusal.
TTabelaPrecoEscolhida EscolheTabelaPreco(QWidget* pai, tulvar::db::Connection& conexao, qint64 codigoProduto);
// Viewing: the product's rows of `tabela_preco_produtos`, shown modally without the buttons.
void MostraTabelasPreco(QWidget* pai, tulvar::db::Connection& conexao, qint64 codigoProduto);
