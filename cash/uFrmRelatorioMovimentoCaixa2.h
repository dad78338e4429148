#pragma once

#include "cash/JanelaRelatorioCaixa.h"

class QComboBox;

// "Relatório De Movimento De Caixa": for a period and one station or all, each sale and account
// receipt with the money it brought and the means it came by, the withdrawals and supplies, and
// the movement totals with the card and post-dated cheque money falling to the bank.
class TFrmRelatorioMovimentoCaixa2 : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioMovimentoCaixa2(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr, int estacao = 1);
    ~TFrmRelatorioMovimentoCaixa2() override;

    QComboBox* caixa = nullptr;

    void confirmarClick() override;

private:
    int estacao_; // the workstation, whose scratch table the run fills
};

extern TFrmRelatorioMovimentoCaixa2* FrmRelatorioMovimentoCaixa2;
