#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório Cartões Parcelados": the installments of the credit cards paid in installments, of
// sales and of cash receipts, due in a period or of sales and receipts made in it, as a page report.
class TFrmRelatorioPeriodoCArtoesParcelado : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioPeriodoCArtoesParcelado(QWidget* parent = nullptr,
                                                  tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioPeriodoCArtoesParcelado() override;

    // 0 "Vencimento", 1 "Emissão".
    QButtonGroup* filtrar = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioPeriodoCArtoesParcelado* FrmRelatorioPeriodoCArtoesParcelado;
