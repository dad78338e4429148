/*
 * Sends a note by e-mail. Both public entry points run the same routine, which finds the
 * transmitted XML, asks for recipient, subject and body, draws the DANFE into a temporary PDF and
 * passes the two attachments to the function that sends through the store's account. The settings
 * arrive already gathered in one structure, so nothing is looked up again between the questions
 * and the sending. A missing document, a cancelled recipient question or a refused address ends in
 * false, while account, PDF and server problems are thrown as Failure.
 */
#include "nfe/EmailNFe.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/net/Smtp.h"
#include "platform/report/Render.h"
#include "platform/ui/Prompt.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_mensagens.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace tulvar::nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The address comes from the customer's record through the note's customer code; a note with no
// matching customer gives an empty text, and the recipient question then starts blank.
QString EmailDoCliente(db::Connection& c, const NotaNFe& n) {
    const db::Result r =
        c.exec(S("select cl.email from clientes cl join nota1 n on cl.codigo = n.codigo_cliente "
                 "where n.numero = :nNum and n.loja = :wL limit 1"),
               {{S("nNum"), n.numero}, {S("wL"), n.loja}});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

// A question of the box "Enviar Email" that starts empty; Cancel keeps the settings' text.
QString Pergunta(bool permite, const QString& prompt, const QString& padrao) {
    // When the settings forbid the change no box is opened at all and the configured text is used
    // as it stands.
    if (!permite)
        return padrao;
    return ui::askText({S("Enviar Email"), prompt, QString()}).value_or(padrao);
}

// The body as the HTML part carries it: the text escaped, its line breaks kept.
QString CorpoHtml(const QString& texto) {
    // Escaping has to come first, or the <br> tags added next would be escaped too and show as
    // text.
    QString h = texto.toHtmlEscaped();
    // The pair goes before the single characters: "a\r\nb" must become "a<br>b", while replacing
    // \n and \r separately would give two breaks.
    h.replace(S("\r\n"), S("<br>")).replace(u'\n', S("<br>")).replace(u'\r', S("<br>"));
    return h;
}

bool Envia(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg, const ConfigEmailNFe& email,
           bool automatico) {
    // Tested before the questions, so that nobody fills them in for a note that has no document to
    // send.
    if (!XmlTransmitido(c, nota, cfg.pathNFe)) {
        Alerta(MensagemSelecioneNota());
        return false;
    }
    const QString doCliente = EmailDoCliente(c, nota);
    // Only the automatic call stops here, without a message: "a@b" has 3 characters and ends it.
    // The call on demand goes on and lets the user type an address.
    if (automatico && doCliente.trimmed().size() <= 4)
        return false;
    const std::optional<QString> destino = ui::askText({S("Enviar Email"), S("Email de destino"), doCliente});
    if (!destino)
        return false;
    if (!destino->contains(u'@') || destino->trimmed().isEmpty()) {
        Alerta(MensagemEmailInvalido());
        return false;
    }
    const QString assunto = Pergunta(email.permiteAlterarAssunto, S("Assunto do Email"), email.assunto);
    const QString mensagem = Pergunta(email.permiteAlterarMensagem, S("Mensagem do Email"), email.mensagem);

    // The document again, as sent: the question may have waited while the note changed.
    const std::optional<QByteArray> xml = XmlTransmitido(c, nota, cfg.pathNFe);
    if (!xml) {
        Alerta(MensagemSelecioneNota());
        return false;
    }
    // EnviaEmailLoja makes the same test; making it here as well avoids drawing a PDF that could
    // not be sent.
    if (!email.conta)
        throw Failure(S("Erro no envio do email: a conta de email da loja não está configurada (servidor, "
                        "porta, usuário e senha)"));
    const DadosDanfe d = LeDadosDanfe(*xml);
    // The folder and the PDF in it are deleted when this object goes out of scope, on a throw too,
    // so the PDF is read into memory for the message.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Failure(S("Não foi possível preparar o PDF da DANFE"));
    const QString pdf = pasta.filePath(d.chave + S("-nfe.pdf"));
    report::Report r = RelatorioDanfe({d}, OpcoesDanfeDe(cfg.danfe, cfg.logomarca));
    report::writePdf(r, pdf);
    // Declared after the folder, so it is destroyed, and the file closed, before the folder is
    // removed.
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("Não foi possível preparar o PDF da DANFE"));
    // The attached XML is the very bytes the DANFE was drawn from, so the two attachments cannot
    // disagree.
    EnviaEmailLoja(email, *destino, assunto, mensagem,
                   {net::AnexoMime{d.chave + S("-nfe.pdf"), "application/pdf", f.readAll()},
                    net::AnexoMime{d.chave + S("-nfe.xml"), "application/xml", *xml}});
    return true;
}

} // namespace

ConfigEmailNFe ConfigEmailNFeDe(const TParametros& p, const TConfigEmail& instalacao) {
    ConfigEmailNFe e;
    e.conta = ContaEmailEstacao(p);
    e.assunto = p.text(S("email_assunto"));
    e.mensagem = p.text(S("email_mensagem"));
    // Only an "S", with or without spaces around it, lets the sender change the text; an empty
    // value, "N" or a lower case "s" does not.
    e.permiteAlterarAssunto = p.text(S("email_permitealterar_assunto")).trimmed() == QLatin1String("S");
    e.permiteAlterarMensagem = p.text(S("email_permitealterar_mensagem")).trimmed() == QLatin1String("S");
    e.permiteLoginSemCriptografia = instalacao.permiteLoginSemCriptografia;
    e.certificadosConfiaveis = instalacao.certificadosConfiaveis;
    return e;
}

QString MensagemEmailInvalido() {
    return S("Email de destino inválido");
}

void EnviaEmailLoja(const ConfigEmailNFe& email, const QString& destino, const QString& assunto,
                    const QString& mensagem, const QList<net::AnexoMime>& anexos) {
    if (!email.conta)
        throw Failure(S("Erro no envio do email: a conta de email da loja não está configurada (servidor, "
                        "porta, usuário e senha)"));
    const TContaEmail& conta = *email.conta;
    net::ContaSmtp smtp;
    // Server and user lose stray spaces, but the password is passed exactly as stored, since a
    // space may belong to it.
    smtp.servidor = conta.servidor.trimmed();
    smtp.porta = conta.porta;
    smtp.usuario = conta.email.trimmed();
    smtp.senha = conta.senha;
    // The stored value reads inversely: 0 turns implicit TLS on, any other number leaves it off.
    smtp.tlsImplicito = conta.ssl == 0;
    smtp.permiteLoginSemCriptografia = email.permiteLoginSemCriptografia;
    smtp.arquivoCertificadosConfiaveis = email.certificadosConfiaveis;
    net::MensagemMime m;
    m.remetente = smtp.usuario;
    m.nomeRemetente = conta.nome;
    m.assunto = assunto;
    m.corpoHtml = CorpoHtml(mensagem);
    m.anexos = anexos;
    // A new boundary for each message: 32 random hexadecimal digits without braces or hyphens,
    // which will not turn up by chance inside an attachment.
    const QByteArray fronteira = QUuid::createUuid().toByteArray(QUuid::Id128);
    const net::ResultadoSmtp res = net::EnviaSmtp(smtp, net::SeparaEnderecos(destino.trimmed()), smtp.usuario,
                                                  net::MontaMime(m, Clock::now(), fronteira));
    if (!res.enviado)
        throw Failure(S("Erro no envio do email: ") + res.motivo);
}

bool EnviarNfePorEmail(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg,
                       const ConfigEmailNFe& email) {
    return Envia(c, nota, cfg, email, false);
}

bool EnviarNfePorEmail2(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg,
                        const ConfigEmailNFe& email) {
    return Envia(c, nota, cfg, email, true);
}

} // namespace tulvar::nfe
