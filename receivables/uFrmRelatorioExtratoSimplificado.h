#pragma once

#include "receivables/JanelaExtratoCliente.h"

// "Extrato Simplificado": the counter's 48-column strip of a customer's open installments, those
// not yet due and the overdue ones with interest to today. Writes nothing.
class TFrmRelatorioExtratoSimplificado : public TJanelaExtratoCliente {
    Q_OBJECT
public:
    explicit TFrmRelatorioExtratoSimplificado(QWidget* parent = nullptr,
                                              tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioExtratoSimplificado() override;

    QLineEdit* juros = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioExtratoSimplificado* FrmRelatorioExtratoSimplificado;
