#pragma once

#include "platform/db/Connection.h"
#include "receivables/ContasReceberNota.h"
#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;
class QCheckBox;

// "Relatório Contas A Receber Com/Sem Nota": a period's installments per customer, of sales made
// with an invoice or without one, all of them, the received or the open ones, as a page report.
// Writes nothing.
class TFrmRelatorioContasAReceberNota : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasAReceberNota(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioContasAReceberNota() override;

    QCheckBox* CheckNota = nullptr;
    // 0 "Todas", 1 "Recebidas", 2 "A Receber".
    QButtonGroup* GroupReceber = nullptr;

    tulvar::receivables::FiltroContasNota filtro() const;

    void confirmarClick();

    // The rows of the last run.
    tulvar::db::Result Clientes;
    tulvar::db::Result tabela;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioContasAReceberNota* FrmRelatorioContasAReceberNota;
