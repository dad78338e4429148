/*
 * Sets up the NF-e status window; the title and object name are its own, the behaviour comes from
 * the base.
 */
#include "nfe/uFrmStatusNFE.h"

TFrmStatusNFE* FrmStatusNFE = nullptr;

TFrmStatusNFE::TFrmStatusNFE(nfe::TAmbienteStatusServico a, QWidget* parent)
    : TJanelaStatusServico(QStringLiteral("FrmStatusNFE"), QString::fromUtf8("Status do Serviço NFe"),
                           ConsultaStatusServico(std::move(a)), true, parent) {}

TFrmStatusNFE::~TFrmStatusNFE() {
    if (FrmStatusNFE == this)
        FrmStatusNFE = nullptr;
}
