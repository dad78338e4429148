#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QSpinBox;

// The small window where a document's numbering is set: one spin edit `valor_atual` under its
// label, a note, "&Confirmar" and "C&ancelar"; Esc closes it and Enter moves to the next control.
// Confirmar hands the typed value to the document's rule and closes the window; a refusal
// (Failure) leaves it open.
class TDialogoNumeracao : public QWidget {
    Q_OBJECT
public:
    void ConfirmarClick();

    QSpinBox* valor_atual;
    QPushButton* Confirmar;
    QPushButton* Cancelar;

protected:
    TDialogoNumeracao(const QString& objeto, const QString& titulo, const QString& rotulo,
                      const QString& nota, QWidget* parent);
    // Stores the value and shows the warning; throws Failure to refuse it.
    virtual void Confirma(int valor) = 0;
    void keyPressEvent(QKeyEvent* e) override;
};
