// The main window's mail sending: the account, the default-account question, the compose dialog
// and the send job.

#include "platform/ui/Modal.h"
#include "shell/ContaEmail.h"
#include "shell/UFrmEnviarEmail.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "shell/uThreadEmailPadrao.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

// Forwards to the full overload with AbrirTela false, so the compose window never opens. The
// customer code 0 is harmless, because the address lookup that uses it happens only for that
// window. No callback is passed, so the caller gets no outcome back.
void TFrmMenu::EnviaEmail(const QString& email_destinatario, const QString& assunto,
                          const QString& mensagem) {
    EnviaEmail(email_destinatario, assunto, false, 0, QStringList(), mensagem);
}

void TFrmMenu::EnviaEmail(const QString& email_destinatario, const QString& assunto, bool AbrirTela,
                          int codigo_cliente, const QString& anexos, const QString& mensagem) {
    EnviaEmail(email_destinatario, assunto, AbrirTela, codigo_cliente, QStringList{anexos}, mensagem);
}

// Settles the account first, then the texts, then hands both to IniciaEnvioEmail. With AbrirTela
// false the arguments go out as given; with it true the user's edited versions replace them. The
// attachments come from the argument in both cases.
void TFrmMenu::EnviaEmail(const QString& email_destinatario, const QString& assunto, bool AbrirTela,
                          int codigo_cliente, const QStringList& anexos, const QString& mensagem,
                          std::function<void(bool enviado)> concluido) {
    // Reports a send that was given up before a job existed. The check is needed because calling
    // an empty std::function throws. It captures by reference, so it must not be used after
    // concluido is moved away at the end.
    auto abandona = [&] {
        if (concluido)
            concluido(false);
    };
    // Read even when the station has its own account, since the job also takes the
    // unencrypted-login permission and the trusted certificates file from it.
    const TConfigEmail config = CarregaConfigEmail(pastaExe_);
    std::optional<TContaEmail> conta = ContaEmailEstacao(ParametrosNFE);
    if (!conta) {
        if (!Pergunta(QStringLiteral(
                "Conta de Email não configurada nos parametros do sistema. Deseja utilizar conta "
                "padrão do sistema ?"))) {
            abandona();
            return;
        }
        // From here on conta holds a value on every path, which is what makes the later
        // dereference valid.
        conta = config.padrao;
        // Writing to the support from the contact form: the sender is the person who typed it.
        auto* nome = findChild<QLineEdit*>(QStringLiteral("nome"));
        if (nome && nome->isVisible())
            conta->nome = nome->text();
    }

    QString destinatarios = email_destinatario;
    QString titulo = assunto;
    QString corpo = mensagem;
    if (AbrirTela) {
        tulvar::ui::Modal<TFrmEnviarEmail> dialogo(this);
        dialogo->assunto->setText(assunto);
        dialogo->menssagem->setPlainText(mensagem);
        dialogo->email_destinatario->setText(email_destinatario);
        // The register is asked only when the caller gave no address. An unknown customer gives no
        // row and leaves the field empty for the user to fill in.
        if (email_destinatario.isEmpty()) {
            const auto r =
                conexao_.exec(QStringLiteral("select email from clientes where codigo = :nCod limit 1"),
                              {{QStringLiteral("nCod"), codigo_cliente}});
            if (r.rows() > 0)
                dialogo->email_destinatario->setText(r.text(0, QStringLiteral("email")));
        }
        dialogo.exec();
        // The modal loop can outlive the main window. Once the dialog has gone with it, members of
        // this object must not be touched, so this path returns at once and does not run the
        // callback.
        if (!dialogo)
            return; // the main window went with it
        if (!dialogo->confirmar) {
            ReabilitaBotoesEnvio(false);
            abandona();
            return;
        }
        // Read back after the dialog was confirmed, so the job gets what the user left in the
        // fields and not the original arguments.
        destinatarios = dialogo->email_destinatario->text();
        titulo = dialogo->assunto->text();
        corpo = dialogo->menssagem->toPlainText();
    }

    IniciaEnvioEmail(*conta, config, destinatarios, titulo, corpo, anexos, std::move(concluido), {});
}

// Sends without asking anything: a missing account is reported in the window's message label and
// through the callback, where EnviaEmail would offer the default account.
void TFrmMenu::EnviaEmailSemUsuario(const QString& email_destinatario, const QString& assunto,
                                    int codigo_cliente, const QStringList& anexos, const QString& mensagem,
                                    std::function<void(bool enviado)> concluido) {
    Q_UNUSED(codigo_cliente); // it only fills the compose window, which this mode never shows
    const std::optional<TContaEmail> conta = ContaEmailEstacao(ParametrosNFE);
    if (!conta) {
        MostraMensagemSistema(QStringLiteral("Conta de Email não configurada nos parametros do sistema."));
        if (concluido)
            concluido(false);
        return;
    }
    // The result may arrive after the window was destroyed. The QPointer turns null then and the
    // text is dropped, where a captured this would dangle.
    QPointer<TFrmMenu> menu = this;
    IniciaEnvioEmail(*conta, CarregaConfigEmail(pastaExe_), email_destinatario, assunto, mensagem, anexos,
                     std::move(concluido), [menu](const QString& resultado) {
                         if (menu)
                             menu->MostraMensagemSistema(resultado);
                     });
}

void TFrmMenu::MostraMensagemSistema(const QString& texto) {
    lblmensagens_->setText(texto);
    // Resized after the text is set, because the fitting size depends on it; raise then puts the
    // label above its sibling widgets.
    lblmensagens_->adjustSize();
    lblmensagens_->show();
    lblmensagens_->raise();
}

// Common end of both sending modes. The interactive one passes an empty mostraResultado, the
// unattended one a function that writes to the message label.
void TFrmMenu::IniciaEnvioEmail(const TContaEmail& conta, const TConfigEmail& config,
                                const QString& destinatarios, const QString& titulo, const QString& corpo,
                                const QStringList& anexos, std::function<void(bool enviado)> concluido,
                                std::function<void(const QString&)> mostraResultado) {
    auto* job = new thEmailPadrao;
    job->servidorsmtp = conta.servidor;
    job->senha = conta.senha;
    job->email_emitente = conta.email;
    job->nome_emitente = conta.nome;
    job->porta = conta.porta;
    job->ssl = conta.ssl;
    job->email_destinatario = destinatarios;
    job->assunto = titulo;
    job->mensagem = corpo;
    job->anexos = anexos;
    job->permiteLoginSemCriptografia = config.permiteLoginSemCriptografia;
    job->arquivoCertificadosConfiaveis = config.certificadosConfiaveis;
    job->concluido = std::move(concluido);
    job->mostraResultado = std::move(mostraResultado);
    // Must stay last: every field the job works from is filled in before it starts, and no pointer
    // to the job is kept here afterwards.
    job->Inicia();
}
