#pragma once

#include "cash/JanelaRelatorioCaixa.h"

class QProgressBar;

// "Relatório Fluxo de Caixa" (detailed): per day of a period what was due, paid and received, the
// entries at once and deferred, the running balance and the day's supplies, supplier payments and
// withdrawals, with a general totaliser and the period's profit.
class TFrmRelatorioFluxoCaixaDetalhado : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioFluxoCaixaDetalhado(QWidget* parent = nullptr,
                                              tulvar::db::Connection* conexao = nullptr, int estacao = 1);
    ~TFrmRelatorioFluxoCaixaDetalhado() override;

    QProgressBar* processo = nullptr;

    void confirmarClick() override;

private:
    int estacao_; // the workstation: its card settings and its scratch tables
};

extern TFrmRelatorioFluxoCaixaDetalhado* FrmRelatorioFluxoCaixaDetalhado;
