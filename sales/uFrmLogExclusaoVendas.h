#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

class QDateEdit;
class QPushButton;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::sales {

// The products deleted from sales between two days, by day and product.
db::Result LeExclusoesVenda(db::Connection& c, const QDate& de, const QDate& ate);

} // namespace tulvar::sales

// "Logs de Exclusões de Vendas": who deleted which product from a sale, at which station and
// when, as the sale screen logged it.
class TFrmLogExclusaoVendas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmLogExclusaoVendas(tulvar::db::Connection& conexao, QWidget* parent = nullptr);
    ~TFrmLogExclusaoVendas() override;

    QDateEdit* De = nullptr;
    QDateEdit* Ate = nullptr;
    QPushButton* Pesquisar = nullptr;
    QTableView* Grade = nullptr;
    tulvar::ui::ResultModel* logExclusoesVenda = nullptr;

    void PesquisarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
};

extern TFrmLogExclusaoVendas* FrmLogExclusaoVendas;
