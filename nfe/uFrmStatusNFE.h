#pragma once

#include "nfe/JanelaStatusServico.h"

// "Status do Serviço NFe": the state of the authority's service for the station's NF-eNFE.
class TFrmStatusNFE : public TJanelaStatusServico {
    Q_OBJECT
public:
    explicit TFrmStatusNFE(nfe::TAmbienteStatusServico a, QWidget* parent = nullptr);
    ~TFrmStatusNFE() override;
};

extern TFrmStatusNFE* FrmStatusNFE;
