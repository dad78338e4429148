#pragma once

#include <QDialog>

struct AnaliseLimiteCliente;
class QLabel;
class QPushButton;

// "Limite Cliente": the result of a credit-limit calculation, which the caller fills and the
// user confirms or not.
class TFrmAnaliseCredito : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAnaliseCredito(QWidget* parent = nullptr);
    ~TFrmAnaliseCredito() override;

    QLabel* Limite_Compra = nullptr;
    QLabel* Situacao = nullptr;
    QLabel* Informacao = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    bool blConfirma = false; // true only when Confirmar closed it

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows a credit-limit analysis in the dialog, modally: true when it was confirmed.
bool MostraAnaliseCreditoModal(const AnaliseLimiteCliente& a, QWidget* pai);
