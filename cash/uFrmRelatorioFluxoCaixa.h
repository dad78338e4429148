#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// "Relatório Fluxo de Caixa": for every day of a period what falls due on it (receivables, bills
// and the shop's own cheques) and the day's balance.
class TFrmRelatorioFluxoCaixa : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioFluxoCaixa(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                     int estacao = 1);
    ~TFrmRelatorioFluxoCaixa() override;

    void confirmarClick() override;

private:
    int estacao_; // the workstation, whose scratch table the run fills
};

extern TFrmRelatorioFluxoCaixa* FrmRelatorioFluxoCaixa;

namespace tulvar::cash {
inline const QString kErroFluxo = QStringLiteral("Ocorreu um erro inesperado, contate o seu programador!");
}
