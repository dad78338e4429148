#pragma once

#include "quotes/CabecalhoOrcamento.h"
#include "shell/DialogoObservacoes.h"

// "Observação": the four observation lines of the quote being typed, bound to its header; Esc
// closes it.
class TFrmInclusaoOrcamentoObs : public TDialogoObservacoes {
    Q_OBJECT
public:
    explicit TFrmInclusaoOrcamentoObs(tulvar::quotes::TCabecalhoOrcamento& cabecalho,
                                      QWidget* parent = nullptr);
};
