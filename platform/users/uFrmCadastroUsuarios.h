#pragma once

#include "platform/users/UserControl.h"

#include <QDialog>
#include <QSet>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tulvar::users {

// A user as the register edits it.
struct DadosUsuario {
    int id = 0; // 0: a new user
    QString nome;
    QString login;
    QString email;
    bool privilegiado = false;
    bool inativo = false;
    // A new password (typed twice); both empty keeps the stored one of an existing user.
    QString senha;
    QString confirmacao;
    // The user is to set a password of its own at the next login.
    bool trocarSenha = false;
    QSet<QString> direitos;
};

// Saves the user: checks, then the user, its password (hashed) and its rights in one go.
// Returns the message of the first check that fails (nothing saved), or empty; `id` of a new
// user is filled in.
QString GravaUsuario(UserControl& uc, DadosUsuario& dados);

// Removes a user; the message of a refusal (the user logged in here), or empty.
QString ExcluiUsuario(UserControl& uc, int idUsuario);

// The users register of the component: the users, their data and password, and their rights
// per item of the main menu (by the item's component name).
class TFrmCadastroUsuarios : public QDialog {
    Q_OBJECT
public:
    TFrmCadastroUsuarios(UserControl& uc, QWidget* menu, QWidget* parent = nullptr);
    ~TFrmCadastroUsuarios() override;

    QListWidget* lstUsuarios() const { return lista_; }
    QLineEdit* edtNome() const { return nome_; }
    QLineEdit* edtLogin() const { return login_; }
    QLineEdit* edtEmail() const { return email_; }
    QCheckBox* chkPrivilegiado() const { return privilegiado_; }
    QCheckBox* chkInativo() const { return inativo_; }
    QLineEdit* edtSenha() const { return senha_; }
    QLineEdit* edtConfirmaSenha() const { return confirma_; }
    QCheckBox* chkTrocarSenha() const { return trocar_; }
    QTreeWidget* trvDireitos() const { return direitos_; }
    QPushButton* btnNovo() const { return novo_; }
    QPushButton* btnGravar() const { return gravar_; }
    QPushButton* btnExcluir() const { return excluir_; }
    QPushButton* btnFechar() const { return fechar_; }

    // The rights item of a component name, or nullptr.
    QTreeWidgetItem* ItemDireito(const QString& componente) const;
    // Selects a user of the list by login; false when there is none.
    bool Seleciona(const QString& login);

    void btnNovoClick();
    void btnGravarClick();
    void btnExcluirClick();

private:
    void CarregaLista(int selecionar);
    void MostraUsuario(int id);
    void MontaDireitos(QWidget* menu, QTreeWidgetItem* pai, QWidget* raiz);
    DadosUsuario Dados() const;

    UserControl& uc_;
    int idAtual_ = 0;
    QListWidget* lista_ = nullptr;
    QLineEdit* nome_ = nullptr;
    QLineEdit* login_ = nullptr;
    QLineEdit* email_ = nullptr;
    QCheckBox* privilegiado_ = nullptr;
    QCheckBox* inativo_ = nullptr;
    QLineEdit* senha_ = nullptr;
    QLineEdit* confirma_ = nullptr;
    QCheckBox* trocar_ = nullptr;
    QTreeWidget* direitos_ = nullptr;
    QPushButton* novo_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QPushButton* excluir_ = nullptr;
    QPushButton* fechar_ = nullptr;
};

} // namespace tulvar::users
