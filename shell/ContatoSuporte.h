#pragma once

// The rules of the main window's contact panel: which link opens, the support settings, the
// contact message the user mails to the support, and the remote-support program.

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

// The support's own addresses. They are installation settings kept in "Suporte.ini" beside the
// program, section "Suporte", one key per setting; none has a delivered value.
struct TContatoSuporte {
    QString contato_site_link;
    QString contato_facebook_link;
    QString contato_youtube_link;
    QString contato_email;
    QString contato_novidades_link;
    QString contato_chat_link;
};
TContatoSuporte CarregaContatoSuporte(const QString& pastaExecutavel);

// A reseller's replacements from the station's parametros_nota row.
struct TParceiro {
    QString parceiro_site_link;
    QString parceiro_facebook_link;
    QString parceiro_youtube_link;
    QString parceiro_email;
};

// The partner's link when it has one, else the support's.
QString LinkContato(const QString& parceiro, const QString& suporte);

// Hands an http or https address to the desktop's browser; anything else (a program, a file, a
// mail address) is not opened. Nothing is reported either way. Tests install their own opener
// so that no browser starts.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SetUrlOpener(UrlOpener opener);
bool AbreEndereco(const QString& endereco);
// Hands a page installed beside the program (a local file that exists) to the desktop's browser
// through the same opener; false when it is not such a page or nothing opened it.
bool AbrePaginaLocal(const QUrl& pagina);

// The first missing field of the contact form, as the warning names it, or empty when all are
// filled. `campo` gets the field's name (`nome`, `eemail`, `assunto`, `MMmensagem`).
QString ValidaMensagemContato(const QString& nome, const QString& eemail, const QString& assunto,
                              const QString& mensagem, QString* campo = nullptr);
// "support;partner" when the partner has a mail address, else the support's alone.
QString DestinatariosContato(const QString& contato_email, const QString& parceiro_email);
// The HTML body of the contact mail; what the user typed is escaped, so it shows as text.
QString CorpoMensagemContato(const QString& assunto, const QString& nome, const QString& eemail,
                             const QString& mensagem, const QDateTime& envio);

// One contact message, ready for the mail sending.
struct TMensagemContato {
    QString destinatarios;
    QString assunto;       // the typed subject + " - Tulvar"
    QString corpo;         // HTML
    QString nomeRemetente; // the typed name, for the installation's default account
};

// The remote-support program, looked up only in the program's own folder and started there,
// not awaited. False when it is not there or did not start.
QString NomeProgramaSuporte();
bool IniciaSuporteRemoto(const QString& pastaExecutavel);

// Stops the news window from opening at this station and store.
void DesativaNovidades(tulvar::db::Connection& conexao, int estacao, int loja);
