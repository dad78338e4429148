#pragma once

#include <QDialog>

class QKeyEvent;

// The frame of the purchase entry's small modal dialogs: Escape closes, Enter moves to the next
// control (a focused button is pressed), the F-keys go to the dialog's own `tecla`, and nothing of
// the dialog runs once it is being taken apart. Its handlers run through the program's one guard.
class TDialogoEntrada : public QDialog {
    Q_OBJECT
public:
    ~TDialogoEntrada() override;

protected:
    using QDialog::QDialog;
    // A key the focused control left; true when the dialog took it.
    virtual bool tecla(QKeyEvent*) { return false; }
    void keyPressEvent(QKeyEvent* e) override;
};
