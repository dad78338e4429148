#pragma once

#include "parties/JanelaRelatorioLista.h"

// "Relatório De Aliquotas": the rates by code or description, on the dot-matrix printer or as a
// page report.
class TFrmRelatorioAliquotas : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioAliquotas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioAliquotas() override;
    void confirmarClick() override;

    // The listing's closing line: the software house's name and telephone (installation setting).
    QString Credito;
};

extern TFrmRelatorioAliquotas* FrmRelatorioAliquotas;
