#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloLinhas;

namespace tulvar::ui {
class ResultModel;
}

// "Devolução de Condicional": a customer brings consigned goods back. The screen lists every open
// line of the customer's booked consignments, the clerk types what came back of each ("QTD
// Devolver", kept on the screen until the return), and "Devolver" puts it into stock, closing and
// splitting the lines (DevolucaoCondicional.h), and offers the return slip.
class TFrmDevolucaoCondicional1 : public QWidget {
    Q_OBJECT
public:
    TFrmDevolucaoCondicional1(tulvar::db::Connection& c, const QString& estacao, QWidget* parent = nullptr);
    ~TFrmDevolucaoCondicional1() override;

    // The stamp of the stock log rows (the main window's user panel).
    QString CarimboEstoque;

    QLineEdit* codigo_cliente = nullptr;
    QPushButton* codigo_clienteBotao = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QPushButton* Finalizar = nullptr;
    QTableView* GridTmpDevolucaoCondicional2 = nullptr;
    QLabel* RodapeTotal = nullptr;
    tulvar::ui::ResultModel* Condicional2 = nullptr;

    void CarregaItens(bool MostraAlerta);
    void FinalizarClick();
    // The quantity typed for a line, if any.
    std::optional<tulvar::Decimal> Devolver(qint64 pk) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CodigoMudou();
    void ClientePesquisa();
    void Esvazia();
    void Mostra(tulvar::db::Result r);
    void GravaCelula(int linha, const QVariant& valor);
    void Imprime(const QList<qint64>& fechadas);

    tulvar::db::Connection& c_;
    int estacao_ = 0;
    TModeloLinhas* modelo_ = nullptr;
    std::optional<qint64> cliente_;
    QHash<qint64, tulvar::Decimal> digitadas_;
    bool mostrado_ = false;
};

extern TFrmDevolucaoCondicional1* FrmDevolucaoCondicional1;
