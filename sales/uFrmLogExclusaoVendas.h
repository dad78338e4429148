#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::sales {

// The products deleted from sales between two days, by day and product.
db::Result LeExclusoesVenda(db::Connection& c, const QDate& de, const QDate& ate);

} // namespace tulvar::sales

// "Logs de Exclusões de Vendas": who deleted which product from a sale, at which station and
// when, as the sale screen logged it. The list is read when the end date changes to a date while
// the start date holds one; a date cleared or half typed leaves it as it is.
class TFrmLogExclusaoVendas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmLogExclusaoVendas(tulvar::db::Connection& conexao, QWidget* parent = nullptr);
    ~TFrmLogExclusaoVendas() override;

    // "De  :" and "Ate :" of "Periodo das Vendas" (masked "dd/mm/yyyy").
    QLineEdit* Ini = nullptr;
    QLineEdit* Fim = nullptr;
    QTableView* Grade = nullptr;
    tulvar::ui::ResultModel* logExclusoesVenda = nullptr;

    void FimPropertiesEditValueChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
};

extern TFrmLogExclusaoVendas* FrmLogExclusaoVendas;
