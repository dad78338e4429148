#pragma once

#include "nfe/JanelaStatusServico.h"

// "Status do Serviço NFCe": the state of the authority's service for the station's NFC-e
// (model 65), over the station's NFC-e set-up.
class TFrmStatusNFCE : public TJanelaStatusServico {
    Q_OBJECT
public:
    explicit TFrmStatusNFCE(nfe::TAmbienteStatusServico a, QWidget* parent = nullptr);
    ~TFrmStatusNFCE() override;
};

extern TFrmStatusNFCE* FrmStatusNFCE;
