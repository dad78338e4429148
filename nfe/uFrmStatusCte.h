#pragma once

#include "nfe/JanelaStatusServico.h"

// "Status do Serviço CTe": the state of the authority's CT-e service, through the CT-e layer's
// status service and its certificate chooser.
class TFrmStatusCTe : public TJanelaStatusServico {
    Q_OBJECT
public:
    TFrmStatusCTe(nfe::TServicoStatusCTe servico, nfe::TLinhaCertificado linha, QWidget* parent = nullptr);
    ~TFrmStatusCTe() override;
};

extern TFrmStatusCTe* FrmStatusCTe;
