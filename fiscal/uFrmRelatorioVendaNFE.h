#pragma once

#include "fiscal/JanelaRelatorioFiscal.h"

// "Relatório de Vendas com NFE": the authorised exit NF-e of a period, one line per note, item CFOP
// and CST, and the period's value with each note counted once.
class TFrmRelatorioVendaNFE : public TJanelaRelatorioFiscal {
    Q_OBJECT
public:
    explicit TFrmRelatorioVendaNFE(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioVendaNFE() override;
    void confirmarClick();
};

extern TFrmRelatorioVendaNFE* FrmRelatorioVendaNFE;
