/*
 * Sets up the NFC-e status window by moving the station's environment into the query that the
 * shared base window receives.
 */
#include "nfe/uFrmStatusNFCE.h"

TFrmStatusNFCE* FrmStatusNFCE = nullptr;

TFrmStatusNFCE::TFrmStatusNFCE(nfe::TAmbienteStatusServico a, QWidget* parent)
    : TJanelaStatusServico(QStringLiteral("FrmStatusNFCE"), QString::fromUtf8("Status do Serviço NFCe"),
                           ConsultaStatusServico(std::move(a)), true, parent) {}

TFrmStatusNFCE::~TFrmStatusNFCE() {
    if (FrmStatusNFCE == this)
        FrmStatusNFCE = nullptr;
}
