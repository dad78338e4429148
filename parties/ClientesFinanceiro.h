#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"

#include <QList>
#include <QWidget>

class QTabWidget;
class QTableView;

// The customer's "Financeiro" page: seven read-only lists (receipts, open and overdue
// installments, cheques, NF-e documents, products bought), each loaded when its sub-page shows.
class TPaginaFinanceiroCliente : public QWidget {
    Q_OBJECT
public:
    enum SubPagina {
        ContasPagas,
        ContasAPagar,
        ContasAtrasadas,
        ChequeBom,
        ChequePre,
        NFE,
        ProdutosComprados
    };
    explicit TPaginaFinanceiroCliente(tulvar::db::Connection& conexao, QWidget* parent = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    tulvar::ui::ResultModel* modelo(int subPagina) const { return modelos_.value(subPagina); }
    QTableView* grade(int subPagina) const { return grades_.value(subPagina); }

    // Entering the page: the first sub-page, loaded for the customer.
    void Entra(qint64 cliente);
    // Loads one sub-page's list for the customer.
    void Carrega(int subPagina, qint64 cliente);

Q_SIGNALS:
    // A double click on a row of a list other than the products bought.
    void linhaEscolhida();

private:
    tulvar::db::Connection& conexao_;
    qint64 cliente_ = 0;
    bool entrando_ = false;
    QList<tulvar::ui::ResultModel*> modelos_;
    QList<QTableView*> grades_;
};

// How the money columns of the first three lists show a value ("R$ 1.234,50").
QString MoedaFinanceiroCliente(const QString& valor);
// The query of one sub-page, with the parameter `nCli` (and `pHoje` for the overdue list).
QString SqlFinanceiroCliente(int subPagina);
