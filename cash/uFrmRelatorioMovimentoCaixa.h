#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// "Relatório De Movimento De Caixa": one page of the station's cash movement over a period by means
// of payment, with the card and post-dated cheque money falling due and a grand total.
class TFrmRelatorioMovimentoCaixa : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioMovimentoCaixa(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                         int estacao = 1);
    ~TFrmRelatorioMovimentoCaixa() override;

    void confirmarClick() override;

private:
    int estacao_;
};

extern TFrmRelatorioMovimentoCaixa* FrmRelatorioMovimentoCaixa;
