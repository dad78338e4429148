#pragma once

#include "receivables/JanelaExtratoCliente.h"

class QButtonGroup;

// "Relatório De Contas A Receber/Recebidas Por Cliente": a customer's installments due or settled
// in a period, each with how it stands or how it was paid. Writes nothing.
class TFrmRelatorioContasAReceberRecebidasPorCliente : public TJanelaExtratoCliente {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasAReceberRecebidasPorCliente(QWidget* parent = nullptr,
                                                            tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioContasAReceberRecebidasPorCliente() override;

    // 0 "A Receber", 1 "Recebidas", 2 "Todas".
    QButtonGroup* contas = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioContasAReceberRecebidasPorCliente* FrmRelatorioContasAReceberRecebidasPorCliente;
