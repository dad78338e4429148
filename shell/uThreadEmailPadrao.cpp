/*
 * Sends one e-mail with its attachments on a thread of its own and reports the outcome to the
 * user. The caller fills in the account, message and callback fields, then calls Inicia, after
 * which the object deletes itself. The thread reads the files, builds the message and talks to the
 * server. It touches no window but queues a closure to the application's thread, which shows the
 * text, enables the send buttons after a success and calls back.
 */
#include "shell/uThreadEmailPadrao.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/net/Smtp.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>

using namespace tulvar;

namespace {

// The windows named by their objectName, wherever they are in the program.
QList<QWidget*> Janelas(const QString& nome) {
    QList<QWidget*> r;
    // Qt allows widgets on the GUI thread only, so whatever calls this must run there too.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == nome)
            r << w;
    return r;
}

void Habilita(const char* janela, const char* botao) {
    for (QWidget* w : Janelas(QLatin1String(janela)))
        if (auto* b = w->findChild<QWidget*>(QLatin1String(botao)))
            b->setEnabled(true);
}

QByteArray Fronteira() {
    // A random number and the time make it very unlikely that the boundary turns up inside the
    // message's own content.
    return "=_tulvar_" + QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
           QByteArray::number(Clock::now().toMSecsSinceEpoch(), 16);
}

} // namespace

void ReabilitaBotoesEnvio(bool aposEnvio) {
    Habilita("FrmEnviaPromocaoEmail", "BtnEnviar");
    Habilita("FrmEnviaXmlsSat", "Confirmar");
    if (!aposEnvio)
        return;
    for (QWidget* menu : Janelas(QStringLiteral("FrmMenu"))) {
        auto* enviar = menu->findChild<QPushButton*>(QStringLiteral("enviar"));
        if (!enviar || !enviar->isVisible())
            continue;
        enviar->setText(QStringLiteral("Enviar"));
        for (const char* nome : {"nome", "eemail", "assunto", "MMmensagem"})
            if (auto* w = menu->findChild<QWidget*>(QLatin1String(nome)))
                w->hide();
        enviar->setEnabled(true);
    }
}

thEmailPadrao::thEmailPadrao(QObject* parent) : QThread(parent) {}

void thEmailPadrao::Inicia() {
    // The object must come from `new` and not be touched by the caller afterwards, since it goes
    // away once the thread ends.
    tulvar::ui::connectGuarded(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void thEmailPadrao::run() {
    EnviaEmail();
}

void thEmailPadrao::EnviaEmail() {
    net::ContaSmtp conta;
    conta.servidor = servidorsmtp.trimmed();
    conta.porta = porta;
    conta.usuario = email_emitente.trimmed();
    conta.senha = senha.trimmed();
    conta.tempoConexaoMs = 6000;
    // The value 0 turns implicit TLS on; any other turns it off.
    conta.tlsImplicito = ssl == 0;
    conta.permiteLoginSemCriptografia = permiteLoginSemCriptografia;
    conta.arquivoCertificadosConfiaveis = arquivoCertificadosConfiaveis;

    net::MensagemMime m;
    m.remetente = conta.usuario;
    m.nomeRemetente = nome_emitente;
    m.assunto = assunto;
    m.corpoHtml = mensagem;
    QString erroAnexo;
    for (const QString& caminho : anexos) {
        if (caminho.isEmpty())
            continue;
        QFile f(caminho);
        if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly)) {
            // One unreadable file stops everything: a message that lacks an attachment is not
            // sent.
            erroAnexo = QStringLiteral("não foi possível ler o arquivo ") + caminho;
            break;
        }
        m.anexos << net::AnexoMime{QFileInfo(caminho).fileName(), "application/x-zip-compressed",
                                   f.readAll()};
    }

    if (!erroAnexo.isEmpty()) {
        resultado_ = QStringLiteral("Erro no anexar arquivos: ") + erroAnexo;
    } else {
        const QByteArray mime = net::MontaMime(m, Clock::now(), Fronteira());
        const net::ResultadoSmtp r =
            net::EnviaSmtp(conta, net::SeparaEnderecos(email_destinatario), conta.usuario, mime);
        enviado_ = r.enviado;
        if (r.enviado)
            resultado_ = QStringLiteral("Email enviado com sucesso!");
        else if (r.etapa == net::EtapaSmtp::Conexao)
            resultado_ = QStringLiteral("Erro na autenticação de usuário: ") + r.motivo;
        else
            resultado_ = QStringLiteral("Erro no envio do email : ") + r.motivo;
    }

    // The box and the windows belong to the GUI thread.
    const QString texto = resultado_;
    // The closure works on copies and must not capture `this`, because the thread object may
    // already be deleted when it runs.
    const bool enviado = enviado_;
    auto aoConcluir = concluido;
    auto mostra = mostraResultado;
    QMetaObject::invokeMethod(
        qApp,
        [texto, enviado, aoConcluir, mostra] {
            if (mostra)
                mostra(texto);
            else
                Alerta(texto);
            // After a failure the buttons are left to the callback, which learns the result from
            // its argument.
            if (enviado)
                ReabilitaBotoesEnvio(true);
            if (aoConcluir)
                aoConcluir(enviado);
        },
        Qt::QueuedConnection);
}
