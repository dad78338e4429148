#pragma once

#include "tests/support/CertificadosTeste.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace tulvar::test {

// A small SMTP server on 127.0.0.1 for the mail tests: it answers one session at a time on a
// thread of its own and records what each session sent. Stops when destroyed.
class FakeSmtpServer {
public:
    struct Opcoes {
        bool tlsImplicito = false;    // TLS from the first byte
        bool ofereceStartTls = false; // STARTTLS among the extensions (needs the certificates)
        CertificadosTeste certificados;
        bool recusaLogin = false;     // 535 to the password
        bool recusaRemetente = false; // 550 to MAIL FROM
        QString recusaDestinatario;   // 550 to RCPT TO of this address
        bool mudo = false;            // takes the connection and never answers
    };
    struct Sessao {
        QStringList comandos; // the client's command lines, the login's lines left out
        QString usuario;
        QString senha;
        bool loginCifrado = false; // whether the login arrived over TLS
        QString remetente;
        QStringList destinatarios;
        QByteArray dados; // the message as received, the final "." line left out
        bool concluida = false;
    };

    explicit FakeSmtpServer(Opcoes opcoes);
    FakeSmtpServer() : FakeSmtpServer(Opcoes{}) {}
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    int porta() const { return porta_; }
    // The sessions that ended so far; a session is recorded when its client has gone.
    QList<Sessao> sessoes() const;
    // Waits (at most 5 s) until `n` sessions have ended; their list.
    QList<Sessao> sessoes(int n) const;

private:
    void atende();
    void sessao(int fd);

    Opcoes opcoes_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    mutable std::mutex mutex_;
    QList<Sessao> sessoes_;
    std::thread thread_;
    struct Tls;
    std::unique_ptr<Tls> tls_;
};

// Decodes a MIME part's base64 body.
QByteArray DecodificaBase64(const QByteArray& linhas);

} // namespace tulvar::test
