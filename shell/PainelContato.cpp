/*
 * Builds the contact icons, two balloons and a message form directly on the host window and places
 * them by hand, without a layout. An event filter on the host lays the icons out again after each
 * resize, while balloons and form take their place from an icon at the moment they open. Opening
 * one of the three closes the other two. The partner's data is asked for again at each use and
 * combined with the support data held here. Sending checks the fields, builds the message and
 * passes it to `envia_`, whose later answer restores the button.
 */
#include "shell/PainelContato.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "shell/funcoes_mensagens.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {
QToolButton* icone(QWidget* host, const QString& nome, const QString& texto, const QString& dica,
                   int largura = 40) {
    auto* b = new QToolButton(host);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    // The fixed size matters to Posiciona, which adds up the icon widths and counts on this height
    // of 40.
    b->setFixedSize(largura, 40);
    return b;
}
QLabel* balao(QWidget* host, const QString& nome, int w, int h) {
    auto* l = new QLabel(host);
    l->setObjectName(nome);
    l->setFixedSize(w, h);
    l->setFrameShape(QFrame::Box);
    // A label is transparent by default; the filled background keeps the window beneath from
    // showing through.
    l->setAutoFillBackground(true);
    l->hide();
    return l;
}
QLineEdit* campo(QWidget* host, const QString& nome, const QString& texto) {
    auto* e = new QLineEdit(texto, host);
    e->setObjectName(nome);
    e->setFixedWidth(361);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    // Hidden explicitly, since a child that is not would appear as soon as its host is shown.
    e->hide();
    return e;
}
} // namespace

TPainelContato::TPainelContato(QWidget* host, TContatoSuporte suporte, std::function<TParceiro()> parceiro,
                               EnviaEmail envia)
    : QObject(host), host_(host), suporte_(std::move(suporte)), parceiro_(std::move(parceiro)),
      envia_(std::move(envia)) {
    ChatOnline = icone(host, QStringLiteral("ChatOnline"), QStringLiteral("Chat"),
                       QStringLiteral("Clique aqui  para Conversar com nossos Técnicos!"));
    facebook = icone(host, QStringLiteral("facebook"), QStringLiteral("f"),
                     QStringLiteral("Clique aqui  para acessar nossa pagina no Facebook!"));
    skype = icone(host, QStringLiteral("skype"), QStringLiteral("S"),
                  QStringLiteral("Clique aqui  e veja nossos Skype's para contato!"));
    email = icone(host, QStringLiteral("email"), QStringLiteral("@"),
                  QStringLiteral("Clique aqui para nos enviar uma mensagem!"));
    telefone = icone(host, QStringLiteral("telefone"), QStringLiteral("Tel"),
                     QStringLiteral("Clique aqui  e veja nossos Telefones para contato!"));
    youtube = icone(host, QStringLiteral("youtube"), QStringLiteral("YT"),
                    QStringLiteral("Clique aqui para conhecer nosso canal no YouTube!"));
    // The tooltip is left empty here because Posiciona writes it with the current link.
    site = icone(host, QStringLiteral("site"), QStringLiteral("Site"), QString(), 150);
    balao_telefone = balao(host, QStringLiteral("balao_telefone"), 489, 145);
    balao_skype = balao(host, QStringLiteral("balao_skype"), 489, 145);
    balao_envioemail = balao(host, QStringLiteral("balao_envioemail"), 489, 202);
    nome = campo(host, QStringLiteral("nome"), QStringLiteral("Seu Nome"));
    eemail = campo(host, QStringLiteral("eemail"), QStringLiteral("Seu Email"));
    assunto = campo(host, QStringLiteral("assunto"), QStringLiteral("Assunto"));
    MMmensagem = new QPlainTextEdit(host);
    MMmensagem->setObjectName(QStringLiteral("MMmensagem"));
    MMmensagem->setFixedSize(449, 46);
    QFont f = MMmensagem->font();
    f.setBold(true);
    MMmensagem->setFont(f);
    MMmensagem->hide();
    enviar = new QPushButton(QStringLiteral("Enviar"), host);
    enviar->setObjectName(QStringLiteral("enviar"));
    enviar->setFixedSize(81, 84);
    enviar->hide();

    // The target here is a signal, so the click is passed on to whoever listens to the panel.
    tulvar::ui::connectGuarded(ChatOnline, &QToolButton::clicked, this, &TPainelContato::ChatOnlineClick);
    tulvar::ui::connectGuarded(facebook, &QToolButton::clicked, this, &TPainelContato::facebookClick);
    tulvar::ui::connectGuarded(site, &QToolButton::clicked, this, &TPainelContato::siteClick);
    tulvar::ui::connectGuarded(youtube, &QToolButton::clicked, this, &TPainelContato::youtubeClick);
    tulvar::ui::connectGuarded(skype, &QToolButton::clicked, this, &TPainelContato::skypeClick);
    tulvar::ui::connectGuarded(telefone, &QToolButton::clicked, this, &TPainelContato::telefoneClick);
    tulvar::ui::connectGuarded(email, &QToolButton::clicked, this, &TPainelContato::emailClick);
    tulvar::ui::connectGuarded(enviar, &QPushButton::clicked, this, &TPainelContato::enviarClick);
    host->installEventFilter(this);
    // Comes last because it moves the icons and hides the balloons, all of which must exist by
    // then.
    Posiciona();
}

bool TPainelContato::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == host_ && e->type() == QEvent::Resize)
            Posiciona();
        // The resize is only observed: QObject's filter answers false, so the host still handles
        // it.
        return QObject::eventFilter(o, e);
    });
}

void TPainelContato::setMostraContatos(bool mostrar) {
    mostra_ = mostrar;
    // Applies the change at once: switching off also closes an open balloon or form, and switching
    // on brings back only the icons.
    Posiciona();
}

void TPainelContato::Posiciona() {
    const QList<QWidget*> icones{ChatOnline, facebook, skype, email, telefone, youtube, site};
    if (!mostra_) {
        for (QWidget* w : icones)
            w->hide();
        EscondeBaloes();
        return;
    }
    // Worked out at each layout, so the tooltip follows the partner's link as it is at that time.
    site->setToolTip(u"Clique aqui para visitar o nosso site " +
                     LinkContato(parceiro_().parceiro_site_link, suporte_.contato_site_link));
    // The row is packed from the right edge, 8 pixels in, and the 48 is the icon height plus the
    // same margin. In a host of 1000 by 600, x starts at 992 and y is 552; `site` (150 wide) goes
    // to 842, `youtube` to 798 and `telefone` to 754.
    int x = host_->width() - 8;
    const int y = host_->height() - 48;
    // Walking the list backwards leaves the icons on screen in the list's order from left to
    // right.
    for (auto it = icones.rbegin(); it != icones.rend(); ++it) {
        x -= (*it)->width();
        (*it)->move(x, y);
        (*it)->show();
        x -= 4;
    }
}

void TPainelContato::facebookClick() {
    AbreEndereco(LinkContato(parceiro_().parceiro_facebook_link, suporte_.contato_facebook_link));
}
void TPainelContato::siteClick() {
    AbreEndereco(LinkContato(parceiro_().parceiro_site_link, suporte_.contato_site_link));
}
void TPainelContato::youtubeClick() {
    AbreEndereco(LinkContato(parceiro_().parceiro_youtube_link, suporte_.contato_youtube_link));
}

void TPainelContato::MostraFormulario(bool mostrar) {
    // The balloon is first in the list so that it is raised first; the fields raised after it end
    // up on top of it and not behind.
    for (QWidget* w :
         {static_cast<QWidget*>(balao_envioemail), static_cast<QWidget*>(nome), static_cast<QWidget*>(eemail),
          static_cast<QWidget*>(assunto), static_cast<QWidget*>(MMmensagem), static_cast<QWidget*>(enviar)}) {
        w->setVisible(mostrar);
        if (mostrar)
            w->raise();
    }
}

// Shows one balloon above the icons (hiding the other one and the message form), or hides it
// when it is shown.
void TPainelContato::AlternaBalao(QLabel* balao, QLabel* outro, int left) {
    if (balao->isVisible()) {
        balao->hide();
        return;
    }
    MostraFormulario(false);
    outro->hide();
    // All icons share one y, so any of them would do. The balloon is 145 high and starts 139
    // above, so it overlaps the icon's top by 6 pixels: for an icon at 552 it spans 413 to 558.
    balao->move(left, facebook->y() - 139);
    balao->show();
    balao->raise();
}

void TPainelContato::skypeClick() {
    AlternaBalao(balao_skype, balao_telefone, skype->x() - 359);
}

void TPainelContato::telefoneClick() {
    AlternaBalao(balao_telefone, balao_skype, telefone->x() - 363);
}

void TPainelContato::emailClick() {
    if (balao_envioemail->isVisible()) {
        MostraFormulario(false);
        return;
    }
    balao_telefone->hide();
    balao_skype->hide();
    // 202 is the form balloon's height, so its lower edge meets the top of the icons.
    const int top = email->y() - 202;
    const int left = email->x() - 359;
    balao_envioemail->move(left, top);
    // The fields sit 30 pixels apart, at 15, 45, 75 and 105 below the balloon's top, and the
    // message box, 46 high, ends at 151. The button starts at 386 from the left, 7 pixels past the
    // 361-wide fields, and ends at 467, level with the message box. Changing one of these sizes
    // means checking the others.
    nome->move(left + 18, top + 15);
    eemail->move(left + 18, nome->y() + 30);
    assunto->move(left + 18, eemail->y() + 30);
    MMmensagem->move(left + 18, assunto->y() + 30);
    enviar->move(nome->x() + 368, nome->y());
    MostraFormulario(true);
}

void TPainelContato::EscondeBaloes() {
    MostraFormulario(false);
    balao_telefone->hide();
    balao_skype->hide();
}

void TPainelContato::enviarClick() {
    QString campo;
    const QString aviso = ValidaMensagemContato(nome->text(), eemail->text(), assunto->text(),
                                                MMmensagem->toPlainText(), &campo);
    if (!aviso.isEmpty()) {
        Alerta(aviso);
        // `campo` is looked up as an object name, so the names set in the constructor matter; if
        // no control has that name, the focus stays where it is.
        if (QWidget* w = host_->findChild<QWidget*>(campo))
            w->setFocus();
        return;
    }
    TMensagemContato m;
    m.destinatarios = DestinatariosContato(suporte_.contato_email, parceiro_().parceiro_email);
    m.assunto = assunto->text() + QStringLiteral(" - Tulvar");
    m.corpo = CorpoMensagemContato(assunto->text(), nome->text(), eemail->text(), MMmensagem->toPlainText(),
                                   tulvar::Clock::now());
    m.nomeRemetente = nome->text();
    // Done before the call: a second click cannot send again while this one is under way, and if
    // `envia_` answers at once, its reset of the button is not overwritten.
    enviar->setText(QStringLiteral("Enviando"));
    enviar->setEnabled(false);
    if (!envia_)
        return;
    envia_(m, [this](bool enviado) {
        if (!enviado)
            return; // the button stays "Enviando", as after any failed send
        enviar->setText(QStringLiteral("Enviar"));
        enviar->setEnabled(true);
        // The fields are hidden but not cleared, so the same texts are there when the form is
        // opened again.
        for (QWidget* w : {static_cast<QWidget*>(nome), static_cast<QWidget*>(eemail),
                           static_cast<QWidget*>(assunto), static_cast<QWidget*>(MMmensagem)})
            w->hide();
    });
}
