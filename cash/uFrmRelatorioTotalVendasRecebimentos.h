#pragma once

#include "cash/JanelaRelatorioCaixa.h"

// "Relatório": the period's cash sales and account receipts of every station and shift with their
// means of payment and grand totals.
class TFrmRelatorioTotalVendasRecebimentos : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioTotalVendasRecebimentos(QWidget* parent = nullptr,
                                                  tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioTotalVendasRecebimentos() override;

    void confirmarClick() override;
};

extern TFrmRelatorioTotalVendasRecebimentos* FrmRelatorioTotalVendasRecebimentos;
