#pragma once

#include "parties/JanelaRelatorio.h"

class QPushButton;

// "Relatório De Comissões Não Descriminado": one line per salesperson with the booked sales of a
// period and their stored commissions, as a wide listing or a page report.
class TFrmRelatorioComissoesNaoDescriminado : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioComissoesNaoDescriminado(QWidget* parent = nullptr,
                                                   tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioComissoesNaoDescriminado() override;

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioComissoesNaoDescriminado* FrmRelatorioComissoesNaoDescriminado;
