#pragma once

#include "nfe/ImportacaoPedidosNFe.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Importação de Pedidos na NFe": the customer, the period and the kinds of sale whose booked
// sales the station may bring into a new NF-e, each listed with its tick box. Its list is the
// station's own rows of the selection table.
class TFrmImportaPedidosNFe : public QDialog {
    Q_OBJECT
public:
    TFrmImportaPedidosNFe(tulvar::db::Connection& c, int estacao, const QDate& hoje,
                          QWidget* parent = nullptr);

    bool confirmou = false;
    // The customer the dialog was confirmed with; none when the code is empty.
    std::optional<qint64> Cliente() const;
    QString NomeCliente() const;

    QLineEdit* codigo_cliente = nullptr;
    QPushButton* PesquisaDados1 = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QLineEdit* De = nullptr;
    QLineEdit* Ate = nullptr;
    QComboBox* TipoVenda = nullptr;
    QComboBox* TipoEmissao = nullptr;
    QTableWidget* Grade = nullptr;
    QPushButton* btnImportar = nullptr;

    void AtualizaLista();
    void btnImportarClick();
    void PesquisaClienteClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Recarrega();
    void Marca(int linha);
    tulvar::db::Connection& c_;
    int estacao_;
    QDate hoje_;
    bool carregando_ = false;
};
