#pragma once

#include "cash/JanelaRelatorioCaixa.h"

class QButtonGroup;

// "Relatórios de Caixa": over a period, one station and one shift, the money taken out of the
// drawer, the supplies, the cash sales and account receipts with their grand totals, or one card
// per cash session.
class TFrmRelatorioCaixa : public TJanelaRelatorioCaixa {
    Q_OBJECT
public:
    explicit TFrmRelatorioCaixa(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCaixa() override;

    enum Tipo { Sangrias, Suprimentos, Recebimentos, Fechamentos };

    QComboBox* caixa = nullptr;
    QComboBox* turno = nullptr;
    QButtonGroup* ordem = nullptr;

    void confirmarClick() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void movimentos(const tulvar::cash::Periodo& p, const tulvar::cash::FiltroCaixa& f, bool sangrias);
    void recebimentos(const tulvar::cash::Periodo& p, const tulvar::cash::FiltroCaixa& f);
    void fechamentos(const tulvar::cash::Periodo& p, const tulvar::cash::FiltroCaixa& f);
};

extern TFrmRelatorioCaixa* FrmRelatorioCaixa;
