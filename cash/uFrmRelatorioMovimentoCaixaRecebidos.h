#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// "Relatório De Movimento De Caixa(Recebidos)": the account receipts this station took in a period,
// each with the installments it settled, and the movement totals.
class TFrmRelatorioMovimentoCaixaRecebidos : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioMovimentoCaixaRecebidos(QWidget* parent = nullptr,
                                                  tulvar::db::Connection* conexao = nullptr, int estacao = 1);
    ~TFrmRelatorioMovimentoCaixaRecebidos() override;

    void confirmarClick() override;

private:
    int estacao_;
};

extern TFrmRelatorioMovimentoCaixaRecebidos* FrmRelatorioMovimentoCaixaRecebidos;
