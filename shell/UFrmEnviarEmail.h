#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Enviar Email": the compose dialog of the mail sending, where the user reviews recipients,
// subject and message before the mail goes out.
class TFrmEnviarEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEnviarEmail(QWidget* parent = nullptr);
    ~TFrmEnviarEmail() override;

    QLineEdit* email_destinatario;
    QLineEdit* assunto;
    QPlainTextEdit* menssagem;
    QPushButton* enviar;
    bool confirmar = false;

    void enviarClick();
    // Esc and the close box: unconfirmed, the dialog asks before it closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
