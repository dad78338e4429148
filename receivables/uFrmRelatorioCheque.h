#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório de Cheques": the bank-account movements whose cheque date falls in a period, under
// their account, of one account or of all, settled, open or both, as a page report.
class TFrmRelatorioCheque : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioCheque(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCheque() override;

    // "Baixa?": 0 "Todas", 1 "Sim", 2 "Não"; "Ordenar Por?": 0 "Conta", 1 "Cheque".
    QButtonGroup* selecionar = nullptr;
    QButtonGroup* ordem = nullptr;

    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioCheque* FrmRelatorioCheque;

// Centres a report window on its area (the main window's client area, or the screen).
void CentraJanelaRelatorio(QWidget* janela);
