#pragma once

#include "cash/JanelaMovimentoManual.h"

// "Suprimento De Caixa": money put into the drawer, classified by a revenue.
class TFrmSuprimentoCaixa : public TFrmMovimentoManualCaixa {
    Q_OBJECT
public:
    explicit TFrmSuprimentoCaixa(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmSuprimentoCaixa() override;
};

// The one instance of the screen.
extern TFrmSuprimentoCaixa* FrmSuprimentoCaixa;
