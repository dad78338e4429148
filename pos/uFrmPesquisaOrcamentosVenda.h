#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QTableView;
class TFiltroGrade;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::pos {

// The customer's booked quotes not yet sold whose price validity has not run out on `hoje`.
db::Result LeOrcamentosAbertos(db::Connection& c, qint64 codigoCliente, const QDate& hoje);

} // namespace tulvar::pos

// "Pesquisa de Orçamentos": the customer's open quotes; a double click hands the quote's number
// to the sale, every other way out hands none (0).
class TfrmPesquisaOrcamentosVEnda : public QDialog {
    Q_OBJECT
public:
    TfrmPesquisaOrcamentosVEnda(int& numeroorcamento, QWidget* parent = nullptr);
    ~TfrmPesquisaOrcamentosVEnda() override;

    QLabel* lblNomeCliente = nullptr;
    // The operator filters the rows and hides columns of the grid.
    QLineEdit* filtro = nullptr;
    TFiltroGrade* Filtro = nullptr;
    QTableView* GridTmpOrcamentos2 = nullptr;
    tulvar::ui::ResultModel* orcamentos = nullptr;
    bool fechou = false;

    void GridDblClick(const QModelIndex& i);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    int& numeroorcamento_;
};

extern QPointer<TfrmPesquisaOrcamentosVEnda> frmPesquisaOrcamentosVEnda;

// Shows the customer's open quotes modally; returns the chosen quote number (also left in
// `numeroorcamento`), or 0.
int PesquisaOrcamentosVenda(QWidget* pai, tulvar::db::Connection& c, qint64 codigoCliente,
                            const QString& nomeCliente, int& numeroorcamento);
