#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tulvar::net {

// An SMTP account as the sender uses it.
struct ContaSmtp {
    QString servidor;
    int porta = 0;
    QString usuario; // also the sender's address
    QString senha;
    // True: the connection is encrypted from its first byte. False: a plain connection, raised to
    // TLS with STARTTLS when the server offers it.
    bool tlsImplicito = false;
    // Only an installation that allows it sends its login over a connection that stayed plain.
    bool permiteLoginSemCriptografia = false;
    // Trusted roots in place of the system's (a private server's own authority, the tests).
    QString arquivoCertificadosConfiaveis;
    int tempoConexaoMs = 6000;
    // A server that sends and takes nothing for this long ends the sending.
    int tempoSemRespostaS = 60;
};

struct AnexoMime {
    QString nome;
    QByteArray tipo;
    QByteArray conteudo;
};

struct MensagemMime {
    QString remetente;
    QString nomeRemetente;
    QString assunto;
    QString corpoHtml;
    QList<AnexoMime> anexos;
};

// The message as sent: multipart/mixed in UTF-8, the HTML body first, then the attachments.
// No To or Cc header: every recipient goes in the envelope only, as a blind copy.
QByteArray MontaMime(const MensagemMime& mensagem, const QDateTime& data, const QByteArray& fronteira);

// The addresses of a ";" separated list, trimmed, empty entries left out.
QStringList SeparaEnderecos(const QString& lista);

// Where a sending stopped: before the server took the login (connection, TLS, greeting), or in the
// sending itself (login, envelope, message).
enum class EtapaSmtp { Conexao, Envio };

struct ResultadoSmtp {
    bool enviado = false;
    EtapaSmtp etapa = EtapaSmtp::Conexao;
    QString motivo; // in Portuguese; never holds the password
};

// Connects, authenticates (AUTH LOGIN), sends one message to every recipient and disconnects.
// Blocking; safe to call from any thread.
ResultadoSmtp EnviaSmtp(const ContaSmtp& conta, const QStringList& destinatarios, const QString& remetente,
                        const QByteArray& mensagem);

} // namespace tulvar::net
