#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório De Despesas Pagas": the installments paid in a period summed per expense category
// with each one's share, on the dot-matrix printer or as a page report.
class TFrmRelatorioDespesasPagas : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioDespesasPagas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioDespesasPagas() override;

    // "Ordem Por ?": 0 "Código", 1 "Nome".
    QButtonGroup* Ordem = nullptr;
    // The listing's closing line: the software house's name and telephone (installation setting).
    QString Credito;

    void confirmarClick();
};

extern TFrmRelatorioDespesasPagas* FrmRelatorioDespesasPagas;
