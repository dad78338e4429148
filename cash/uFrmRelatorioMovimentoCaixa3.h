#pragma once

#include "cash/JanelaRelatorioCaixa.h"

class QComboBox;

// "Relatório De Movimento De Caixa Simples": for a period and one station or all, the lists of
// the cash sales, receipts, payments, supplies, withdrawals, refunds and reversed movements, and
// the period's summary with the card and cheque money falling to the bank.
class TFrmRelatorioMovimentoCaixa3 : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioMovimentoCaixa3(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioMovimentoCaixa3() override;

    QComboBox* caixa = nullptr;

    void confirmarClick() override;
};

extern TFrmRelatorioMovimentoCaixa3* FrmRelatorioMovimentoCaixa3;
