/*
 * Asks for a manager's login and password and tells the caller whether the action is authorised.
 * VerficaUsuarioGerente builds the dialog around the caller's bool and runs it modally; OKClick
 * passes the typed fields to ConfereGerente and writes the verdict into that bool. The bool starts
 * false and turns true in the Gerente case alone, so any other way out counts as a refusal.
 */
#include "shell/UFrmSenha.h"

#include "platform/db/Connection.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor and reset by the destructor.
QPointer<TFrmSenha> FrmSenha;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The login and password are checked first; the role is looked up only for a valid user. A user
// with no linked salesperson row gives an empty `gerente` and so NaoGerente, not Invalido. The
// comparison is exact: a lower-case "s" is no manager.
TRespostaGerente ConfereGerente(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao,
                                const QString& login, const QString& senha) {
    const QString usuario = login.trimmed();
    if (!uc.VerificaUsuario(usuario, senha))
        return TRespostaGerente::Invalido;
    const auto r =
        conexao.exec(S("SELECT gerente FROM vendedores v, uctabusers u WHERE v.UCUSERID = u.uciduser "
                       "and u.uclogin =:wUSER"),
                     {{S("wUSER"), usuario}});
    const QString gerente = r.isEmpty() ? QString() : r.text(0, 0);
    return gerente == QLatin1String("S") ? TRespostaGerente::Gerente : TRespostaGerente::NaoGerente;
}

TFrmSenha::TFrmSenha(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao, bool& confirma,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), uc_(uc), conexao_(conexao), confirma_(confirma) {
    setObjectName(S("FrmSenha"));
    setWindowTitle(S("Senha"));
    setModal(true);
    setFixedSize(400, 239);
    // The dialog belongs to whoever created it, such as the Modal in VerficaUsuarioGerente, so
    // closing must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Cleared before anything is shown, so Esc, which writes no answer, leaves a refusal behind
    // whatever the caller's variable held.
    confirma_ = false;

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QLabel(S("SENHA GERENTE"), this);
    topo->setObjectName(S("Panel1"));
    topo->setAlignment(Qt::AlignCenter);
    QFont f = topo->font();
    f.setBold(true);
    topo->setFont(f);
    layout->addWidget(topo);
    motivo_ = new QLabel(this);
    motivo_->setObjectName(S("lblMotivo"));
    motivo_->setAlignment(Qt::AlignCenter);
    motivo_->setWordWrap(true);
    motivo_->hide();
    layout->addWidget(motivo_);

    auto* grade = new QGridLayout;
    auto* imagem = new QLabel(this);
    imagem->setObjectName(S("Image1"));
    grade->addWidget(imagem, 0, 0, 4, 1);
    grade->addWidget(new QLabel(S("USUÁRIO"), this), 0, 1);
    usuario_ = new QLineEdit(this);
    usuario_->setObjectName(S("USUARIO_PK"));
    grade->addWidget(usuario_, 1, 1);
    grade->addWidget(new QLabel(S("SENHA"), this), 2, 1);
    senha_ = new QLineEdit(this);
    senha_->setObjectName(S("SENHA_PK"));
    senha_->setEchoMode(QLineEdit::Password);
    grade->addWidget(senha_, 3, 1);
    layout->addLayout(grade);

    auto* botoes = new QHBoxLayout;
    ok_ = new QPushButton(S("OK"), this);
    ok_->setObjectName(S("OK"));
    ok_->setToolTip(S("Confirmar!"));
    // Enter is handled in keyPressEvent, so neither button may become the dialog's default and be
    // pressed from a text field.
    ok_->setAutoDefault(false);
    cancelar_ = new QPushButton(S("Cancelar"), this);
    cancelar_->setObjectName(S("cxButton1"));
    cancelar_->setToolTip(S("Cancelar!"));
    cancelar_->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(ok_);
    botoes->addWidget(cancelar_);
    layout->addLayout(botoes);

    tulvar::ui::connectGuarded(ok_, &QPushButton::clicked, this, &TFrmSenha::OKClick);
    tulvar::ui::connectGuarded(cancelar_, &QPushButton::clicked, this, &TFrmSenha::cxButton1Click);
    FrmSenha = this;
}

TFrmSenha::~TFrmSenha() {
    tulvar::ui::markClosing(this);
    // A prompt created later may have taken the pointer over; then it must stay.
    if (FrmSenha == this)
        FrmSenha = nullptr;
}

void TFrmSenha::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QDialog::showEvent(e);
        usuario_->setFocus();
    });
}

void TFrmSenha::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        // Enter moves to the next control, as on every screen; on a button it presses it.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
                b->click();
            else
                focusNextChild();
            return;
        }
        QDialog::keyPressEvent(e); // Esc closes
    });
}

// Only a wrong login or password leaves the prompt open. The first two failures return to the user
// field; the third brings Tentativas to 3, shows the second message and closes. A valid user who
// is no manager gets no further try: the prompt closes at once.
void TFrmSenha::OKClick() {
    switch (ConfereGerente(uc_, conexao_, usuario_->text(), senha_->text())) {
    case TRespostaGerente::Invalido:
        Alerta(S("Senha ou Usuário inválido !"));
        ++Tentativas;
        usuario_->setFocus();
        if (Tentativas >= 3) {
            Alerta(S("Numeros de tentativas esgotado!"));
            confirma_ = false;
            close();
        }
        return;
    case TRespostaGerente::Gerente:
        confirma_ = true;
        break;
    case TRespostaGerente::NaoGerente:
        confirma_ = false;
        Alerta(S("Usuário não tem permissão para continuar!"));
        break;
    }
    close();
}

// A reason adds 40 pixels of height, 279 instead of 239, to make room for its line; an empty one
// restores the size set by the constructor.
void TFrmSenha::MostraMotivo(const QString& motivo) {
    motivo_->setText(motivo);
    motivo_->setVisible(!motivo.isEmpty());
    setFixedSize(400, motivo.isEmpty() ? 239 : 279);
}

void TFrmSenha::cxButton1Click() {
    confirma_ = false;
    close();
}

// CONFIRMA is held by reference for the dialog's whole life and read after exec() returns. The
// reason is set before exec(), so the window appears at its final size.
bool VerficaUsuarioGerente(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao, bool& CONFIRMA,
                           QWidget* parent, const QString& motivo) {
    tulvar::ui::Modal<TFrmSenha> janela(uc, conexao, CONFIRMA, parent);
    janela->MostraMotivo(motivo);
    janela.exec();
    return CONFIRMA;
}
