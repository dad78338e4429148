/*
 * Sets up the shared manual movement window for withdrawals through its base constructor, and
 * clears the global pointer if it still names this instance.
 */
#include "cash/uFrmSangriaCaixa.h"

#include "platform/ui/Guard.h"

TFrmSangriaCaixa* FrmSangriaCaixa = nullptr;

TFrmSangriaCaixa::TFrmSangriaCaixa(TFrmMenu& menu, QWidget* parent)
    : TFrmMovimentoManualCaixa(menu, TipoSangria(), QStringLiteral("FrmSangriaCaixa"),
                               QStringLiteral("despesa"), parent) {}

TFrmSangriaCaixa::~TFrmSangriaCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmSangriaCaixa == this)
        FrmSangriaCaixa = nullptr;
}
