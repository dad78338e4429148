#pragma once

#include "cash/JanelaCaixa.h"

#include <QDate>

class QLabel;
class QLineEdit;
class TQuadroValoresCaixa;

// "Abertura De Caixa": the float placed in the drawer for the station's current shift. Confirming
// opens the fiscal day on a fiscal-printer station (its refusal keeps the entry and stores
// nothing), checks the port of a code "02" printer otherwise, stores the open session, prints the
// opening voucher of a code "04" printer and closes with "Caixa Aberto !". Cancelling stores
// nothing.
class TFrmAberturaCaixa : public TJanelaCaixa {
    Q_OBJECT
public:
    explicit TFrmAberturaCaixa(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmAberturaCaixa() override;

    QLabel* estacao = nullptr;
    QLabel* turno = nullptr;
    QLineEdit* FechamentoAnterior = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* data = nullptr;
    TQuadroValoresCaixa* Valores = nullptr;

    void ConfirmarClick() override;

private:
    void FormShow();
    int turno_ = 1;
    QDate data_;
};

// The one instance of the screen.
extern TFrmAberturaCaixa* FrmAberturaCaixa;
