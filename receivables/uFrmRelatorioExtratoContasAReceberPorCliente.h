#pragma once

#include "receivables/JanelaExtratoCliente.h"

// "Extrato De Contas A Receber Por Cliente": the customer's record and every open installment
// with its interest to today at the monthly rate typed. Writes nothing.
class TFrmRelatorioExtratoContasAReceberPorCliente : public TJanelaExtratoCliente {
    Q_OBJECT
public:
    explicit TFrmRelatorioExtratoContasAReceberPorCliente(QWidget* parent = nullptr,
                                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioExtratoContasAReceberPorCliente() override;

    QLineEdit* juros = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioExtratoContasAReceberPorCliente* FrmRelatorioExtratoContasAReceberPorCliente;
