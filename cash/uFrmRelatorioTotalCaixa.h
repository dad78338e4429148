#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// "Relatório Total De Caixa": today's cash sessions as cards, the period's sessions one line each
// (green when closed, red while open) and the period's totals, from the totals stored in `caixa`.
class TFrmRelatorioTotalCaixa : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioTotalCaixa(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioTotalCaixa() override;

    void confirmarClick() override;
};

extern TFrmRelatorioTotalCaixa* FrmRelatorioTotalCaixa;
