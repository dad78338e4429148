#pragma once

#include "parties/JanelaRelatorio.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

// "Relatório de Média de Vendedores": the salespeople's average items and average cost per sale
// over a period, filled as soon as both dates hold a date.
class TFrmRelatorioMediaVendedores : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioMediaVendedores(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioMediaVendedores() override;

    QTableView* grade = nullptr;
    QStandardItemModel* modelo = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Cancelar = nullptr;

    void cxDateEdit1PropertiesEditValueChanged();
    // A page report of the grid's rows.
    void imprimirClick();

private:
    tulvar::db::Result linhas_;
};

extern TFrmRelatorioMediaVendedores* FrmRelatorioMediaVendedores;
