/*
 * Brings a user into the session, either with credentials handed in by the caller or through the
 * login window. ExecutaLogin prepares the tables and the initial user first, then tries the
 * automatic login, and shows the window when that is absent or fails. The window counts wrong
 * attempts and sends a user with an expired password through the change form before letting it in.
 * On both roads RegistraLogin runs just before the result becomes Logado, so a caller that gets
 * Logado has a current user. The window's outcome travels in fim_, which the button handlers set
 * before closing it.
 */
#include "platform/users/uFrmLogin.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tulvar::users {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

void Atencao(const QString& texto, ui::PromptIcon icone = ui::PromptIcon::Warning) {
    ui::PromptRequest p;
    p.icon = icone;
    p.caption = S("Atenção");
    p.text = texto;
    ui::ask(p);
}

QLineEdit* CampoSenha(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* Botao(QWidget* pai, const char* nome, const char* texto) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Keeps these buttons from becoming the default when they get the focus; a window that wants a
    // default button sets it itself, as TFrmLogin does with "OK".
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFrmLogin::TFrmLogin(UserControl& uc, QWidget* parent) : QDialog(parent), uc_(uc) {
    setObjectName(S("frmLogin"));
    setWindowTitle(S("Login"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    imgTopo_ = new QLabel(this);
    imgTopo_->setObjectName(S("imgTopo"));
    layout->addWidget(imgTopo_);
    auto* form = new QFormLayout;
    edtUsuario_ = new QLineEdit(this);
    edtUsuario_->setObjectName(S("edtUsuario"));
    edtSenha_ = CampoSenha(this, "edtSenha");
    form->addRow(S("Usuário :"), edtUsuario_);
    form->addRow(S("Senha :"), edtSenha_);
    layout->addLayout(form);
    lblTentativa_ = new QLabel(this);
    lblTentativa_->setObjectName(S("lblTentativa"));
    lblMaxTentativas_ = new QLabel(this);
    lblMaxTentativas_->setObjectName(S("lblMaxTentativas"));
    layout->addWidget(lblTentativa_);
    layout->addWidget(lblMaxTentativas_);
    auto* botoes = new QHBoxLayout;
    btnOK_ = Botao(this, "btnOK", "&OK");
    btnOK_->setDefault(true);
    btnCancelar_ = Botao(this, "btnCancelar", "&Cancelar");
    botoes->addStretch();
    botoes->addWidget(btnOK_);
    botoes->addWidget(btnCancelar_);
    layout->addLayout(botoes);
    tulvar::ui::connectGuarded(btnOK_, &QPushButton::clicked, this, &TFrmLogin::btnOKClick);
    tulvar::ui::connectGuarded(btnCancelar_, &QPushButton::clicked, this, &TFrmLogin::btnCancelarClick);
    MostraTentativas();
    edtUsuario_->setFocus();
}

TFrmLogin::~TFrmLogin() {
    tulvar::ui::markClosing(this);
}

void TFrmLogin::keyPressEvent(QKeyEvent* e) {
    // Enter moves on from the login to the password; from the password it presses "OK", the
    // window's default button, once.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter on the numeric keypad arrives with KeypadModifier set, so that one modifier is
    // ignored; with Ctrl, Shift or Alt held the key goes to QDialog as usual.
    if (enter && !(e->modifiers() & ~Qt::KeypadModifier) && edtUsuario_->hasFocus()) {
        tulvar::ui::guarded([&] { edtSenha_->setFocus(Qt::TabFocusReason); });
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The limit is read from the configuration at each call, the same source btnOKClick compares with,
// so the label and the check agree.
void TFrmLogin::MostraTentativas() {
    lblTentativa_->setText(S("Tentativa : ") + QString::number(tentativas_));
    lblMaxTentativas_->setText(S("Máximo de Tentativas : ") +
                               QString::number(uc_.Configuracao().MaxTentativas));
}

// Leaves the window open on every path except a completed login and the last allowed failure. Only
// a wrong login or password counts as an attempt; an inactive user can try again without using one
// up.
void TFrmLogin::btnOKClick() {
    UsuarioUC u;
    switch (uc_.Autentica(edtUsuario_->text(), edtSenha_->text(), &u)) {
    case ResultadoAutenticacao::Invalido: {
        ++tentativas_;
        MostraTentativas();
        Atencao(S("Usuário ou Senha inválidos!"));
        // With the default limit of 3, failures one and two clear the password and return to the
        // login field; the third brings the count to 3, shows the second message and closes the
        // window.
        if (tentativas_ >= uc_.Configuracao().MaxTentativas) {
            Atencao(QString::number(tentativas_) +
                    S(" Tentativas de login inválido. Por motivos de segurança o \r\nsistema será fechado."));
            // Set before reject(), so the result is in place when exec() returns to ExecutaLogin.
            fim_ = FimLogin::Esgotado;
            reject();
            return;
        }
        edtSenha_->clear();
        edtUsuario_->setFocus();
        return;
    }
    case ResultadoAutenticacao::Inativo:
        Atencao(S("Atenção, seu login esta inativo"));
        return;
    case ResultadoAutenticacao::Ok:
        break;
    }
    // The login was correct, but the session is not registered until the password has been
    // changed. Cancelling the change returns to the login window with nobody logged in.
    if (u.senhaExpirada) {
        Atencao(S("Atenção, sua senha expirou, favor troca-la"));
        ui::Modal<TFrmTrocaSenha> troca(uc_, u.id, this);
        // Saves typing the password again; it has just passed Autentica, so TrocaSenha can check
        // it as the current one.
        troca->edtSenhaAtual()->setText(edtSenha_->text());
        // The form can be gone once exec() returns, so it is tested as well as the dialog code.
        if (troca.exec() != QDialog::Accepted || !troca)
            return;
        // `u` was read before the change; the copy that becomes the current user must not still
        // say expired.
        u.senhaExpirada = false;
    }
    uc_.RegistraLogin(u);
    fim_ = FimLogin::Logado;
    accept();
}

void TFrmLogin::btnCancelarClick() {
    fim_ = FimLogin::Cancelado;
    reject();
}

TFrmTrocaSenha::TFrmTrocaSenha(UserControl& uc, int idUsuario, QWidget* parent)
    : QDialog(parent), uc_(uc), idUsuario_(idUsuario) {
    setObjectName(S("frmTrocaSenha"));
    setWindowTitle(S("Troca De Senha"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtSenhaAtual_ = CampoSenha(this, "edtSenhaAtual");
    edtNovaSenha_ = CampoSenha(this, "edtNovaSenha");
    edtConfirmaSenha_ = CampoSenha(this, "edtConfirmaSenha");
    form->addRow(S("Senha Atual :"), edtSenhaAtual_);
    form->addRow(S("Nova Senha :"), edtNovaSenha_);
    form->addRow(S("Confirma Senha :"), edtConfirmaSenha_);
    layout->addLayout(form);
    auto* botoes = new QHBoxLayout;
    btnGravar_ = Botao(this, "btnGravar", "&Gravar");
    btnCancelar_ = Botao(this, "btnCancelar", "&Cancelar");
    botoes->addStretch();
    botoes->addWidget(btnGravar_);
    botoes->addWidget(btnCancelar_);
    layout->addLayout(botoes);
    tulvar::ui::connectGuarded(btnGravar_, &QPushButton::clicked, this, &TFrmTrocaSenha::btnGravarClick);
    tulvar::ui::connectGuarded(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmTrocaSenha::~TFrmTrocaSenha() {
    tulvar::ui::markClosing(this);
}

// The checks that need only the typed text come first, and the current password is verified last,
// by TrocaSenha. Each failure keeps the window open with the focus on the field to correct;
// Accepted, which btnOKClick waits for, is returned only after the password was changed.
void TFrmTrocaSenha::btnGravarClick() {
    if (edtNovaSenha_->text().isEmpty()) {
        Atencao(S("Informe a nova senha!"));
        edtNovaSenha_->setFocus();
        return;
    }
    if (edtNovaSenha_->text() != edtConfirmaSenha_->text()) {
        Atencao(S("A confirmação não confere com a nova senha!"));
        edtConfirmaSenha_->clear();
        edtConfirmaSenha_->setFocus();
        return;
    }
    // Compares the two typed texts. This is enough because TrocaSenha then confirms that the first
    // one really is the current password.
    if (edtNovaSenha_->text() == edtSenhaAtual_->text()) {
        Atencao(S("A nova senha deve ser diferente da atual!"));
        edtNovaSenha_->setFocus();
        return;
    }
    if (!uc_.TrocaSenha(idUsuario_, edtSenhaAtual_->text(), edtNovaSenha_->text())) {
        Atencao(S("Senha atual não confere!"));
        edtSenhaAtual_->setFocus();
        return;
    }
    Atencao(S("Senha alterada com sucesso!"), ui::PromptIcon::Information);
    accept();
}

FimLogin ExecutaLogin(UserControl& uc, const QStringList& componentes,
                      const std::optional<AutoLogin>& automatico, QWidget* parent,
                      const QString& imagemTopo) {
    // The order matters: the initial user needs the tables, and on a new installation it must
    // exist before anyone can log in.
    uc.CriaTabelas();
    uc.CriaUsuarioInicial(componentes);
    if (automatico) {
        UsuarioUC u;
        // Autentica is not called when `valido` is false. An expired password also fails here,
        // even if correct, because the change form is reached only from the login window. A
        // failure on this road does not count towards the window's attempts.
        if (automatico->valido &&
            uc.Autentica(automatico->login, automatico->senha, &u) == ResultadoAutenticacao::Ok &&
            !u.senhaExpirada) {
            uc.RegistraLogin(u);
            return FimLogin::Logado;
        }
        Atencao(S("Falha de Auto Logon!\r\nInforme um usuário e senha válidos."));
    }
    ui::Modal<TFrmLogin> login(uc, parent);
    // A missing image is no error; the label at the top just stays empty.
    if (!imagemTopo.isEmpty() && QFileInfo::exists(imagemTopo))
        login->imgTopo()->setPixmap(QPixmap(imagemTopo));
    login.exec();
    // If the window no longer exists after exec(), there is no result to read and the login counts
    // as cancelled.
    return login ? login->Fim() : FimLogin::Cancelado;
}

} // namespace tulvar::users
