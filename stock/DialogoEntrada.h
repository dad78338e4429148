#pragma once

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;

// The frame of the purchase entry's small modal dialogs: Escape closes, Enter moves to the next
// control (a focused button is pressed), the F-keys go to the dialog's own `tecla`, and nothing of
// the dialog runs once it is being taken apart. Its handlers run through the program's one guard.
class TDialogoEntrada : public QDialog {
    Q_OBJECT
public:
    ~TDialogoEntrada() override;

protected:
    using QDialog::QDialog;
    // "&Confirmar" and "C&ancelar" at the right of a row, named btnConfirmar and btnCancelar, each
    // connected to its handler; Enter does not press them unless they have the focus.
    QHBoxLayout* botoesConfirmaCancela(QPushButton*& confirmar, QPushButton*& cancelar,
                                       std::function<void()> confirma, std::function<void()> cancela);
    // A key the focused control left; true when the dialog took it.
    virtual bool tecla(QKeyEvent*) { return false; }
    void keyPressEvent(QKeyEvent* e) override;
};
