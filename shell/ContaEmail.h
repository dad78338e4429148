#pragma once

#include <QString>

#include <optional>

class TParametros;

// An SMTP account as the mail sending hands it to the send job.
struct TContaEmail {
    QString servidor;
    QString senha; // in clear, in memory only
    QString email; // user name and sender address
    QString nome;  // sender display name
    int porta = 0;
    int ssl = 1; // 0: implicit TLS; other values: plain (raised by STARTTLS when offered)
};

// The station's account of its parametros_nota row, or nothing when server, user or password
// is blank or the port has no value.
std::optional<TContaEmail> ContaEmailEstacao(const TParametros& ParametrosNFE);

// The installation's mail settings, kept in "Email.ini" beside the program, section "Email":
// the default account (`email_padrao_host`, `email_padrao_port` 26, `email_padrao_ssl` 1,
// `email_padrao_user`, `email_padrao_pass`, `email_padrao_nome` "Tulvar"), whether a login may
// go over a connection that stayed plain (`permite_login_sem_criptografia`, "S" or "N", "N" by
// default) and a file of trusted roots in place of the system's (`certificados_confiaveis`).
struct TConfigEmail {
    TContaEmail padrao;
    bool permiteLoginSemCriptografia = false;
    QString certificadosConfiaveis;
};
TConfigEmail CarregaConfigEmail(const QString& pastaExecutavel);
