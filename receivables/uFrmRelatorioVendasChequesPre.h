#pragma once

#include "receivables/JanelaRelatorioReceber.h"

// "Relatório de Cheques Pré": the post-dated cheques of booked sales due in a period, by customer
// with their totals, as a page report.
class TFrmRelatorioPeriodoChequePre : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioPeriodoChequePre(QWidget* parent = nullptr,
                                           tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioPeriodoChequePre() override;

    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioPeriodoChequePre* FrmRelatorioPeriodoChequePre;
