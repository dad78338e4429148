#pragma once

#include "platform/users/UserControl.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tulvar::users {

// How the login window ended.
enum class FimLogin { Logado, Cancelado, Esgotado };

// The login window of the component: login and password, at most MaxTentativas wrong attempts.
class TFrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogin(UserControl& uc, QWidget* parent = nullptr);
    ~TFrmLogin() override;

    FimLogin Fim() const { return fim_; }
    int Tentativas() const { return tentativas_; }

    QLineEdit* edtUsuario() const { return edtUsuario_; }
    QLineEdit* edtSenha() const { return edtSenha_; }
    QPushButton* btnOK() const { return btnOK_; }
    QPushButton* btnCancelar() const { return btnCancelar_; }
    // The top picture (a partner's logo may take its place).
    QLabel* imgTopo() const { return imgTopo_; }

    void btnOKClick();
    void btnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MostraTentativas();

    UserControl& uc_;
    QLineEdit* edtUsuario_ = nullptr;
    QLineEdit* edtSenha_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
    QLabel* lblTentativa_ = nullptr;
    QLabel* lblMaxTentativas_ = nullptr;
    QLabel* imgTopo_ = nullptr;
    int tentativas_ = 0;
    FimLogin fim_ = FimLogin::Cancelado;
};

// The password change of a user: the current password, the new one twice.
class TFrmTrocaSenha : public QDialog {
    Q_OBJECT
public:
    TFrmTrocaSenha(UserControl& uc, int idUsuario, QWidget* parent = nullptr);
    ~TFrmTrocaSenha() override;

    QLineEdit* edtSenhaAtual() const { return edtSenhaAtual_; }
    QLineEdit* edtNovaSenha() const { return edtNovaSenha_; }
    QLineEdit* edtConfirmaSenha() const { return edtConfirmaSenha_; }
    QPushButton* btnGravar() const { return btnGravar_; }
    QPushButton* btnCancelar() const { return btnCancelar_; }

    void btnGravarClick();

private:
    UserControl& uc_;
    int idUsuario_;
    QLineEdit* edtSenhaAtual_ = nullptr;
    QLineEdit* edtNovaSenha_ = nullptr;
    QLineEdit* edtConfirmaSenha_ = nullptr;
    QPushButton* btnGravar_ = nullptr;
    QPushButton* btnCancelar_ = nullptr;
};

struct AutoLogin {
    QString login;
    QString senha; // in memory only
    // False when the stored password could not be turned back (another installation's key):
    // the automatic login is then refused as a wrong one would be.
    bool valido = true;
};

// The login road: tables created when missing, the initial user, the automatic login when given
// (its refusal falls back to the window), then the login window. On Logado the user is the
// component's current user. `componentes`: every menu item, for the initial user's rights.
// `imagemTopo`: a picture file for the window's top (a partner's logo), used when it exists.
FimLogin ExecutaLogin(UserControl& uc, const QStringList& componentes,
                      const std::optional<AutoLogin>& automatico, QWidget* parent = nullptr,
                      const QString& imagemTopo = QString());

} // namespace tulvar::users
