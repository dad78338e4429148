#pragma once

#include "parties/JanelaRelatorio.h"
#include "stock/ConfereEntradas.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Datas Transferidas": the days of a period on which this store's stock snapshot reached the
// head-office database.
class TFrmConfereTransferencias : public TJanelaRelatorio {
    Q_OBJECT
public:
    TFrmConfereTransferencias(QWidget* parent, tulvar::db::Connection* conexao,
                              tulvar::estoque::TContextoMatriz contexto);
    ~TFrmConfereTransferencias() override;

    QLabel* lblTitulo = nullptr;
    QLineEdit* Servidor = nullptr; // "Endereço do Servidor"
    QPushButton* Button1 = nullptr;
    QLabel* lblStatus = nullptr;
    QTableView* cxGrid1 = nullptr;
    QStandardItemModel* Datas = nullptr;
    // The head-office connection of this window.
    tulvar::db::Connection ConexaoRemota;

    void Button1Click();

    // The size the main window's client area opens it at.
    QSize sizeHint() const override { return {560, 480}; }

protected:
    bool enterAvanca(QWidget* w) const override;

private:
    tulvar::estoque::TContextoMatriz contexto_;
};

extern TFrmConfereTransferencias* FrmConfereTransferencias;
