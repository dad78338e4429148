#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// The send job of the main window's mail sending: connects, sends one message and reports the
// outcome in a message box on the GUI thread. Created, filled and started by TFrmMenu::EnviaEmail;
// it frees itself when done.
class thEmailPadrao : public QThread {
    Q_OBJECT
public:
    explicit thEmailPadrao(QObject* parent = nullptr);

    QString servidorsmtp;
    QString senha;
    QString email_emitente;
    QString nome_emitente;
    QString email_destinatario; // one or more addresses separated by ";"
    QString assunto;
    QString mensagem; // HTML
    int porta = 0;
    int ssl = 1; // 0: implicit TLS; any other value: plain, raised by STARTTLS when offered
    QStringList anexos;
    // Installation settings of the mail client.
    bool permiteLoginSemCriptografia = false;
    QString arquivoCertificadosConfiaveis;
    // Runs on the GUI thread after the outcome's box was closed: true when the mail was sent.
    std::function<void(bool enviado)> concluido;
    // When set, the outcome's text goes here on the GUI thread instead of the box.
    std::function<void(const QString& resultado)> mostraResultado;

    // Starts the job; it deletes itself when it has reported.
    void Inicia();

    // The outcome's message (the box's text) of the last send of this job.
    const QString& Resultado() const { return resultado_; }

protected:
    void run() override; // Execute

private:
    void EnviaEmail();
    QString resultado_;
    bool enviado_ = false;
};

// What a successful send, or a cancelled compose dialog, enables again: the promotion mailing's
// `BtnEnviar` and the SAT XML mailing's `Confirmar`, where those windows are open. After a
// successful send the main window's contact form is also put back (`enviar` "Enviar", fields hidden).
void ReabilitaBotoesEnvio(bool aposEnvio);
