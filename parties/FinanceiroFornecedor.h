#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

#include <functional>
#include <optional>

class QTabWidget;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

// The supplier's read-only page "Financeiro": its payments, its open bills and its overdue bills,
// three sub-pages over one dataset reloaded for the supplier whenever a sub-page is selected.
class FinanceiroFornecedor : public QWidget {
    Q_OBJECT
public:
    // `fornecedor`: the code of the supplier shown (none: no row).
    FinanceiroFornecedor(tulvar::db::Connection& conexao, std::function<std::optional<qint64>()> fornecedor,
                         QWidget* parent = nullptr);

    QTabWidget* ControlContasPagas = nullptr;
    QTableView* GridPagas = nullptr;
    QTableView* GridAPagar = nullptr;
    QTableView* GridAtraso = nullptr;
    tulvar::ui::ResultModel* ContasPagas = nullptr;

    void ControlContasPagasChange();

Q_SIGNALS:
    // A double click on a row of one of the grids.
    void linhaEscolhida();

private:
    tulvar::db::Connection& conexao_;
    std::function<std::optional<qint64>()> fornecedor_;
};
