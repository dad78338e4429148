#pragma once

#include "quotes/CabecalhoOrcamento.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// "Observação": the four observation lines of the quote being typed. Every keystroke reaches the
// header at once, so what was typed stays in the quote whichever way the dialog closed.
class TFrmInclusaoOrcamentoObs : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInclusaoOrcamentoObs(tulvar::quotes::TCabecalhoOrcamento& cabecalho,
                                      QWidget* parent = nullptr);
    ~TFrmInclusaoOrcamentoObs() override;

    std::array<QLineEdit*, tulvar::quotes::kLinhasObservacao> obs{};
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    bool Confirma = false;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::quotes::TCabecalhoOrcamento& cabecalho_;
};
