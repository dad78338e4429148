#include "cash/uFrmSuprimentoCaixa.h"

TFrmSuprimentoCaixa* FrmSuprimentoCaixa = nullptr;

TFrmSuprimentoCaixa::TFrmSuprimentoCaixa(TFrmMenu& menu, QWidget* parent)
    : TFrmMovimentoManualCaixa(menu, TipoSuprimento(), QStringLiteral("FrmSuprimentoCaixa"),
                               QStringLiteral("receita"), parent) {}

TFrmSuprimentoCaixa::~TFrmSuprimentoCaixa() {
    if (FrmSuprimentoCaixa == this)
        FrmSuprimentoCaixa = nullptr;
}
