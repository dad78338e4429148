#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tulvar::db {
class Connection;
}
namespace tulvar::users {
class UserControl;
}

// What the manager prompt found for a login and password.
enum class TRespostaGerente { Invalido, NaoGerente, Gerente };

// A manager is a user whose salesperson record, linked to the login, has `gerente` "S". The
// login is taken trimmed, the password as typed. Database errors reach the caller.
TRespostaGerente ConfereGerente(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao,
                                const QString& login, const QString& senha);

// The manager prompt "SENHA GERENTE": at most three wrong attempts, the answer in `confirma`.
class TFrmSenha : public QDialog {
    Q_OBJECT
public:
    TFrmSenha(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao, bool& confirma,
              QWidget* parent = nullptr);
    ~TFrmSenha() override;

    int Tentativas = 0;

    QLineEdit* USUARIO_PK() const { return usuario_; }
    QLineEdit* SENHA_PK() const { return senha_; }
    QPushButton* OK() const { return ok_; }
    QPushButton* cxButton1() const { return cancelar_; }

    void OKClick();
    void cxButton1Click();
    // What the manager is asked to authorise, above the fields (nothing: the line is hidden).
    void MostraMotivo(const QString& motivo);
    QLabel* lblMotivo() const { return motivo_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::users::UserControl& uc_;
    tulvar::db::Connection& conexao_;
    bool& confirma_;
    QLineEdit* usuario_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QLabel* motivo_ = nullptr;
};

// The open prompt, while it is open.
extern QPointer<TFrmSenha> FrmSenha;

// Creates the prompt (CONFIRMA false), shows it modally and returns CONFIRMA once it closed;
// `motivo` says what the manager authorises.
bool VerficaUsuarioGerente(tulvar::users::UserControl& uc, tulvar::db::Connection& conexao, bool& CONFIRMA,
                           QWidget* parent = nullptr, const QString& motivo = QString());
