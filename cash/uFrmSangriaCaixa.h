#pragma once

#include "cash/JanelaMovimentoManual.h"

// "Sangria De Caixa": money taken out of the drawer, classified by an expense.
class TFrmSangriaCaixa : public TFrmMovimentoManualCaixa {
    Q_OBJECT
public:
    explicit TFrmSangriaCaixa(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmSangriaCaixa() override;
};

// The one instance of the screen.
extern TFrmSangriaCaixa* FrmSangriaCaixa;
