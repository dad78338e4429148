#pragma once

#include "platform/db/Connection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QAction;
class QWidget;

namespace tulvar::users {

// How this installation runs the login component.
struct ConfiguracaoUC {
    QString ApplicationID = QStringLiteral("Tulvar");
    int MaxTentativas = 3;
    // Items without the user's right are hidden instead of disabled.
    bool OcultarSemPermissao = false;
    // The initial privileged user of a new installation: installation settings, never a value
    // in the program (CarregaConfiguracaoInstalacao). Nothing is created while the login or the
    // password is not set.
    QString LoginInicial;
    QString EmailInicial;
    QString SenhaInicial;
    // The password every login made from the salesperson register receives (an installation
    // setting as well); it is to be changed at that login's first use.
    QString SenhaNovosLogins;
    // The window whose items the rights name, as the rights table keeps it.
    QString FormName = QStringLiteral("FrmMenu");
    // The station's name in the logged-in users table; empty: the computer's name.
    QString NomeMaquina;
};

struct UsuarioUC {
    int id = 0;
    QString nome;
    QString login;
    QString email;
    bool privilegiado = false;
    bool inativo = false;
    bool senhaExpirada = false;
    int perfil = 0;
};

// The installation's settings of the component, kept in "Usuarios.ini" beside the program: section
// "LoginInicial" with "Usuario", "Email" and "Senha", section "NovosLogins" with "Senha". A key
// that is missing takes the installation default: login "admin", password "123" for both
// passwords, no e-mail. The initial user is asked to change its password at the first login.
ConfiguracaoUC CarregaConfiguracaoInstalacao(const QString& pastaExecutavel, ConfiguracaoUC base = {});

// What a check of login and password found.
enum class ResultadoAutenticacao { Ok, Invalido, Inativo };

// The users, their rights per menu item (by the item's component name), the logged-in users and
// the action log, kept in the component's own tables on the program's connection.
class UserControl {
public:
    UserControl(db::Connection& conexao, ConfiguracaoUC configuracao);

    ConfiguracaoUC& Configuracao() { return config_; }
    db::Connection& Conexao() { return conexao_; }

    // Creates the four tables when they are missing, and widens a password column too narrow for
    // the hashed form.
    void CriaTabelas();

    // At every start: creates the initial user as a privileged user when no user has its login
    // (its password to be changed at the first login), and when it has no rights yet gives it the
    // right to every one of `componentes`, showing the initial-user message. True when it did.
    bool CriaUsuarioInicial(const QStringList& componentes);

    // True when a user has exactly that login and the stored password matches (as typed).
    bool VerificaUsuario(const QString& login, const QString& senha);
    // The check of the login road; a clear password of an older installation is re-stored hashed.
    ResultadoAutenticacao Autentica(const QString& login, const QString& senha, UsuarioUC* usuario = nullptr);

    std::optional<UsuarioUC> Usuario(const QString& login);
    // A new user; its id. The password is stored hashed.
    int CriaUsuario(const QString& nome, const QString& login, const QString& senha, const QString& email,
                    bool privilegiado);
    // The component's operations the salesperson register calls. AddUser: a new login; its id.
    // `expira`/`dias` keep the account's expiry as the component keeps it (0 and 0: never).
    int AddUser(const QString& login, const QString& senha, const QString& nome, const QString& email,
                int perfil, int expira, int dias, bool privilegiado);
    // ChangeUser: login, name, e-mail, profile, expiry and status (0 active, 1 inactive) of an id;
    // the password stays.
    void ChangeUser(int idUsuario, const QString& login, const QString& nome, const QString& email,
                    int perfil, int expira, int dias, int status, bool privilegiado);
    // The login of a salesperson: AddUser with the installation's password for new logins, which
    // is to be changed at the first login.
    int CriaLoginVendedor(const QString& login, const QString& nome);

    // Every user of the table, by login.
    QList<UsuarioUC> Usuarios();
    std::optional<UsuarioUC> UsuarioPorId(int idUsuario);
    // The user, its rights and its sessions; its log lines stay.
    void ExcluiUsuario(int idUsuario);
    // The component names this user has in its own rights (not its profile's).
    QSet<QString> DireitosDoUsuario(int idUsuario);

    // Replaces the user's rights by these component names.
    void DefineDireitos(int idUsuario, const QStringList& componentes);
    // The component names the user (and its profile) may open.
    QSet<QString> Direitos(const UsuarioUC& usuario);

    // Every named item of the menu under `menu` (a menu bar or menu), sub-items included.
    static QList<QAction*> ItensMenu(QWidget* menu);
    // Enables the items the current user has the right to; the others are disabled, or hidden
    // with OcultarSemPermissao. A privileged user has every right.
    void AplicaDireitos(QWidget* menu);

    // Records a logged-in user (the session) and makes it the current user.
    void RegistraLogin(const UsuarioUC& usuario);
    // Removes the current user from the logged-in users table.
    void Logoff();
    const std::optional<UsuarioUC>& UsuarioAtual() const { return atual_; }
    // The current user's name as screens stamp it into rows (CurrentUser.UserName); empty when
    // nobody is logged in.
    QString NomeUsuarioAtual() const { return atual_ ? atual_->nome : QString(); }

    // One line of the action log, for the current user.
    void Log(const QString& mensagem, int nivel = 1);
    // The line of an opened menu item: its own caption without "&", level 1.
    void LogItemMenu(const QAction* item);

    // Changes the password after checking the current one; false when that one is wrong.
    bool TrocaSenha(int idUsuario, const QString& senhaAtual, const QString& novaSenha);
    // Sets a new password without the old one (the user register).
    void DefineSenha(int idUsuario, const QString& novaSenha, bool expirada = false);

private:
    db::Connection& conexao_;
    ConfiguracaoUC config_;
    std::optional<UsuarioUC> atual_;
    QString idLogon_;
};

} // namespace tulvar::users
