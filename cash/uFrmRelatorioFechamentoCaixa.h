#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// The pharmacies' simplified cash report "Relatório": the closing of the last cash session before the
// period and the period's sessions of every station summed by means of payment.
class TFrmRelatorioFechamentoCaixa : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioFechamentoCaixa(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioFechamentoCaixa() override;

    void confirmarClick() override;
};

extern TFrmRelatorioFechamentoCaixa* FrmRelatorioFechamentoCaixa;
