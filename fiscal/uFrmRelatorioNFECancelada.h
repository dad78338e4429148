#pragma once

#include "fiscal/JanelaRelatorioFiscal.h"

// "Relatório de NFE Canceladas": the NF-e cancelled in a period.
class TFrmRelatorioNFECancelada : public TJanelaRelatorioFiscal {
    Q_OBJECT
public:
    explicit TFrmRelatorioNFECancelada(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioNFECancelada() override;
    void confirmarClick();
};

extern TFrmRelatorioNFECancelada* FrmRelatorioNFECancelada;
