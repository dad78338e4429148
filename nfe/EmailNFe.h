#pragma once

// The NF-e by e-mail: on demand from the manager's list (`EnviarNfePorEmail`) and after a
// transmission (`EnviarNfePorEmail2`). The recipient, and the subject and body when the settings
// let the sender change them, are asked; the DANFE's PDF and the authorised XML are attached.

#include "nfe/SaidasNFe.h"
#include "platform/net/Smtp.h"
#include "shell/ContaEmail.h"

#include <QList>

#include <QString>

#include <optional>

class TParametros;

namespace tulvar::nfe {

// The mail settings of the row (`email_*`, `emitente_nomefantasia`) with the installation's.
struct ConfigEmailNFe {
    std::optional<TContaEmail> conta; // nothing when the row names no complete account
    QString assunto, mensagem;
    bool permiteAlterarAssunto = false, permiteAlterarMensagem = false;
    bool permiteLoginSemCriptografia = false;
    QString certificadosConfiaveis;
};
ConfigEmailNFe ConfigEmailNFeDe(const TParametros& ParametrosNFE, const TConfigEmail& instalacao);

// "Email de destino inválido", a recipient with no "@".
QString MensagemEmailInvalido();

// One message through the store's account, to a recipient the caller checked. A missing account
// or a failed send throws Failure with the reason.
void EnviaEmailLoja(const ConfigEmailNFe& email, const QString& destino, const QString& assunto,
                    const QString& mensagem, const QList<net::AnexoMime>& anexos);

// Sends the note; false when the user cancelled, the document is missing ("É necessário
// selecionar Uma nota") or the recipient is refused. A failed send throws Failure with the
// server's reason.
bool EnviarNfePorEmail(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg,
                       const ConfigEmailNFe& email);
// The same after a transmission, silent for a customer whose address has 4 characters or fewer.
bool EnviarNfePorEmail2(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg,
                        const ConfigEmailNFe& email);

} // namespace tulvar::nfe
