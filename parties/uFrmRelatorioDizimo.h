#pragma once

#include "parties/JanelaRelatorio.h"

class QPushButton;

// "Relatório Dizimo Por Periodo": the profit of a period's cash sales and installment receipts and
// a chosen percentage of it, as a page report.
class TFrmRelatorioDizimoPeriodo : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioDizimoPeriodo(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioDizimoPeriodo() override;

    QLineEdit* dizimo = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioDizimoPeriodo* FrmRelatorioDizimoPeriodo;
