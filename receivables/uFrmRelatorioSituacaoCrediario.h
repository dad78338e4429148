#pragma once

#include "parties/JanelaRelatorio.h"

class QPushButton;

// "Relatório De Situação Do Crediário": the open installments due before a date, within a period
// and after a date, as a dot-matrix text or a one-page report. Writes nothing.
class TFrmRelatorioSituacaoCrediario : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioSituacaoCrediario(QWidget* parent = nullptr,
                                            tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioSituacaoCrediario() override;

    QLineEdit* tras = nullptr;
    QLineEdit* frente = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void ConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioSituacaoCrediario* FrmRelatorioSituacaoCrediario;
