#pragma once

#include "fiscal/JanelaRelatorioFiscal.h"

class QRadioButton;

// "Relatório Vendas SAT": the sales of a period documented by SAT CF-e, fiscal-printer coupon or
// NFC-e whose document is not cancelled, or ("Mostrar CFOP" Sim) their totals by sale and CFOP with
// the totals per CFOP. Both dates start at today.
class TFrmRelatorioVendasSAT : public TJanelaRelatorioFiscal {
    Q_OBJECT
public:
    explicit TFrmRelatorioVendasSAT(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioVendasSAT() override;

    QRadioButton* cfopSim = nullptr;
    QRadioButton* cfopNao = nullptr;
    void ConfirmarClick();
};

extern TFrmRelatorioVendasSAT* FrmRelatorioVendasSAT;
