/*
 * Sets up the shared manual movement window for money put into the drawer, and clears the global
 * pointer if it still names this instance.
 */
#include "cash/uFrmSuprimentoCaixa.h"

#include "platform/ui/Guard.h"

TFrmSuprimentoCaixa* FrmSuprimentoCaixa = nullptr;

TFrmSuprimentoCaixa::TFrmSuprimentoCaixa(TFrmMenu& menu, QWidget* parent)
    : TFrmMovimentoManualCaixa(menu, TipoSuprimento(), QStringLiteral("FrmSuprimentoCaixa"),
                               QStringLiteral("receita"), parent) {}

TFrmSuprimentoCaixa::~TFrmSuprimentoCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmSuprimentoCaixa == this)
        FrmSuprimentoCaixa = nullptr;
}
