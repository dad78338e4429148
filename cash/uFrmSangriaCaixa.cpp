#include "cash/uFrmSangriaCaixa.h"

TFrmSangriaCaixa* FrmSangriaCaixa = nullptr;

TFrmSangriaCaixa::TFrmSangriaCaixa(TFrmMenu& menu, QWidget* parent)
    : TFrmMovimentoManualCaixa(menu, TipoSangria(), QStringLiteral("FrmSangriaCaixa"),
                               QStringLiteral("despesa"), parent) {}

TFrmSangriaCaixa::~TFrmSangriaCaixa() {
    if (FrmSangriaCaixa == this)
        FrmSangriaCaixa = nullptr;
}
