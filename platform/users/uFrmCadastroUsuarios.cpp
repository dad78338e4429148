/*
 * Edits the system's users in one dialog: a list on the left, the chosen user's data and a tree of
 * menu rights on the right. idAtual_ ties the fields to a stored user, and 0 means they describe a
 * new one. Choosing a row loads that user; saving gathers the fields into a DadosUsuario, hands it
 * to GravaUsuario and reloads the list from the database. The checks and writes are free functions
 * that need a UserControl but no window. The rights tree must be built from the menu before a user
 * is shown, since loading only ticks items that already exist.
 */
#include "platform/users/uFrmCadastroUsuarios.h"

#include "platform/ui/Guard.h"

#include "platform/ui/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace tulvar::users {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

void Atencao(const QString& texto) {
    ui::PromptRequest p;
    p.icon = ui::PromptIcon::Warning;
    p.caption = S("Atenção");
    p.text = texto;
    ui::ask(p);
}

// An answer other than Yes counts as a refusal, and No is the button offered by default.
bool Confirma(const QString& texto) {
    ui::PromptRequest p;
    p.icon = ui::PromptIcon::Question;
    p.caption = S("Pergunta");
    p.text = texto;
    p.buttons = int(ui::PromptButton::Yes) | int(ui::PromptButton::No);
    p.defaultButton = ui::PromptButton::No;
    return ui::ask(p) == ui::PromptAnswer::Yes;
}

} // namespace

// The trimmed login, name and e-mail go back into `d`, so the caller sees what was stored; the
// passwords stay exactly as typed. All checks run before the transaction opens, so a refusal has
// written nothing.
QString GravaUsuario(UserControl& uc, DadosUsuario& d) {
    d.login = d.login.trimmed();
    d.nome = d.nome.trimmed();
    d.email = d.email.trimmed();
    if (d.login.isEmpty())
        return S("Informe o login do usuário!");
    // Comparing ids lets a user keep its own login: saving user 5 as "ana" finds user 5 and
    // passes, while a new user (id 0) with the same login is refused.
    if (const auto outro = uc.Usuario(d.login); outro && outro->id != d.id)
        return S("Já existe um usuário com o login ") + d.login + S("!");
    if (d.id == 0 && d.senha.isEmpty())
        return S("Informe a senha do usuário!");
    // This also stops an existing user's save when only one of the two fields is filled. With both
    // empty they are equal, and the stored password is kept further down.
    if (d.senha != d.confirmacao)
        return S("A confirmação não confere com a senha!");
    // The user row, password state and rights are separate writes; one transaction keeps a user
    // from being stored with only some of them.
    db::Transaction t(uc.Conexao(), db::Isolation::ReadCommitted);
    if (d.id == 0)
        d.id = uc.AddUser(d.login, d.senha, d.nome, d.email, 0, 0, 0, d.privilegiado);
    // AddUser takes no status, so ChangeUser follows for a new user too, to store `inativo`. The
    // profile is read back and passed on because the dialog does not edit it; a plain 0 would take
    // an existing user out of its profile.
    const auto atual = uc.UsuarioPorId(d.id);
    uc.ChangeUser(d.id, d.login, d.nome, d.email, atual ? atual->perfil : 0, 0, 0, d.inativo ? 1 : 0,
                  d.privilegiado);
    // A new user has a password by now, so it takes this branch even though AddUser has just
    // stored the same one: DefineSenha is what records `trocarSenha` for it. An existing user with
    // no new password gets only the flag updated, as "S" or "N".
    if (!d.senha.isEmpty())
        uc.DefineSenha(d.id, d.senha, d.trocarSenha);
    else
        uc.Conexao().exec(S("UPDATE uctabusers SET ucpassexpired = :pExp WHERE uciduser = :pId"),
                          {{S("pExp"), d.trocarSenha ? S("S") : S("N")}, {S("pId"), d.id}});
    uc.DefineDireitos(d.id, QStringList(d.direitos.begin(), d.direitos.end()));
    t.commit();
    return {};
}

QString ExcluiUsuario(UserControl& uc, int idUsuario) {
    // With nobody logged in there is no current user to protect, and the removal goes ahead.
    if (uc.UsuarioAtual() && uc.UsuarioAtual()->id == idUsuario)
        return S("O usuário conectado não pode ser excluído!");
    uc.ExcluiUsuario(idUsuario);
    return {};
}

TFrmCadastroUsuarios::TFrmCadastroUsuarios(UserControl& uc, QWidget* menu, QWidget* parent)
    : QDialog(parent), uc_(uc) {
    setObjectName(S("frmCadastroUsuarios"));
    setWindowTitle(S("Cadastro De Usuários"));
    setModal(true);
    resize(760, 520);
    auto* principal = new QHBoxLayout(this);
    lista_ = new QListWidget(this);
    lista_->setObjectName(S("lstUsuarios"));
    lista_->setMaximumWidth(200);
    principal->addWidget(lista_);

    auto* direita = new QVBoxLayout;
    auto* form = new QFormLayout;
    const auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        return e;
    };
    nome_ = campo("edtNome");
    nome_->setMaxLength(30);
    login_ = campo("edtLogin");
    login_->setMaxLength(30);
    email_ = campo("edtEmail");
    email_->setMaxLength(150);
    senha_ = campo("edtSenha");
    senha_->setEchoMode(QLineEdit::Password);
    confirma_ = campo("edtConfirmaSenha");
    confirma_->setEchoMode(QLineEdit::Password);
    privilegiado_ = new QCheckBox(S("Usuário privilegiado (todas as permissões)"), this);
    privilegiado_->setObjectName(S("chkPrivilegiado"));
    inativo_ = new QCheckBox(S("Inativo"), this);
    inativo_->setObjectName(S("chkInativo"));
    trocar_ = new QCheckBox(S("Trocar a senha no próximo login"), this);
    trocar_->setObjectName(S("chkTrocarSenha"));
    form->addRow(S("Nome :"), nome_);
    form->addRow(S("Login :"), login_);
    form->addRow(S("E-mail :"), email_);
    form->addRow(S("Senha :"), senha_);
    form->addRow(S("Confirma Senha :"), confirma_);
    form->addRow(QString(), trocar_);
    form->addRow(QString(), privilegiado_);
    form->addRow(QString(), inativo_);
    direita->addLayout(form);

    direitos_ = new QTreeWidget(this);
    direitos_->setObjectName(S("trvDireitos"));
    direitos_->setHeaderLabels({S("Permissões")});
    // Filled before itemChanged is connected below, so building the tree does not set off the
    // group handler. The menu is passed twice: as the starting point and as the root that the
    // recursion must not enter again.
    MontaDireitos(menu, direitos_->invisibleRootItem(), menu);
    direitos_->expandAll();
    // Ticking a group ticks what is under it.
    tulvar::ui::connectGuarded(direitos_, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* item, int) {
        // The change travels down one level at a time: setting a child emits itemChanged for that
        // child, which then handles its own children. Unticking a group works the same way, but a
        // change to a child never reaches its parent.
        const Qt::CheckState e = item->checkState(0);
        for (int i = 0; i < item->childCount(); ++i)
            if (item->child(i)->checkState(0) != e)
                item->child(i)->setCheckState(0, e);
    });
    direita->addWidget(direitos_, 1);

    auto* botoes = new QHBoxLayout;
    const auto botao = [this, botoes](const char* nome, const char* texto) {
        auto* b = new QPushButton(S(texto), this);
        b->setObjectName(QLatin1String(nome));
        // Without this, QDialog would make one of these buttons its default, and Enter in a text
        // field would press it.
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    botoes->addStretch();
    novo_ = botao("btnNovo", "&Novo");
    gravar_ = botao("btnGravar", "&Gravar");
    excluir_ = botao("btnExcluir", "&Excluir");
    fechar_ = botao("btnFechar", "&Fechar");
    direita->addLayout(botoes);
    principal->addLayout(direita, 1);

    tulvar::ui::connectGuarded(novo_, &QPushButton::clicked, this, &TFrmCadastroUsuarios::btnNovoClick);
    tulvar::ui::connectGuarded(gravar_, &QPushButton::clicked, this, &TFrmCadastroUsuarios::btnGravarClick);
    tulvar::ui::connectGuarded(excluir_, &QPushButton::clicked, this, &TFrmCadastroUsuarios::btnExcluirClick);
    tulvar::ui::connectGuarded(fechar_, &QPushButton::clicked, this, &QDialog::accept);
    tulvar::ui::connectGuarded(lista_, &QListWidget::currentRowChanged, this, [this](int linha) {
        // Row -1 means that no row is current, so there is no item to read an id from.
        if (linha >= 0)
            MostraUsuario(lista_->item(linha)->data(Qt::UserRole).toInt());
    });
    CarregaLista(0);
    if (lista_->count() == 0)
        btnNovoClick();
}

TFrmCadastroUsuarios::~TFrmCadastroUsuarios() {
    tulvar::ui::markClosing(this);
}

// Walks the menu depth first and mirrors it as tree items. Each item keeps the action's object
// name in Qt::UserRole; loading, saving and ItemDireito match on that name, never on the visible
// caption.
void TFrmCadastroUsuarios::MontaDireitos(QWidget* menu, QTreeWidgetItem* pai, QWidget* raiz) {
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // An action without an object name cannot carry a right and gets no item. Its submenu is
        // still walked, and the entries there hang from the nearest named ancestor, or from the
        // root.
        QTreeWidgetItem* item = pai;
        if (!a->objectName().isEmpty()) {
            item = new QTreeWidgetItem(pai);
            item->setText(0, QString(a->text()).remove(QLatin1Char('&')));
            item->setData(0, Qt::UserRole, a->objectName());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
        // An action that leads back to the starting menu would otherwise make the recursion
        // endless.
        if (a->menu() && a->menu() != raiz)
            MontaDireitos(a->menu(), item, raiz);
    }
}

QTreeWidgetItem* TFrmCadastroUsuarios::ItemDireito(const QString& componente) const {
    for (QTreeWidgetItemIterator it(direitos_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == componente)
            return *it;
    return nullptr;
}

// The comparison is exact, including case. Moving to another row emits currentRowChanged, and that
// is what loads the user into the fields.
bool TFrmCadastroUsuarios::Seleciona(const QString& login) {
    for (int i = 0; i < lista_->count(); ++i)
        if (lista_->item(i)->text() == login) {
            lista_->setCurrentRow(i);
            return true;
        }
    return false;
}

// `selecionar` is the id to show again, or 0 for the first user. An id that is not in the list
// leaves no row chosen and the fields as they were.
void TFrmCadastroUsuarios::CarregaLista(int selecionar) {
    // Clearing and refilling would otherwise emit row changes and load users along the way. As the
    // block lasts to the end of the method, the chosen user is loaded by an explicit call below.
    const QSignalBlocker b(lista_);
    lista_->clear();
    int linha = -1;
    for (const UsuarioUC& u : uc_.Usuarios()) {
        auto* item = new QListWidgetItem(u.login, lista_);
        item->setData(Qt::UserRole, u.id);
        if (u.id == selecionar)
            linha = lista_->count() - 1;
    }
    if (linha < 0 && lista_->count() > 0 && selecionar == 0)
        linha = 0;
    if (linha >= 0) {
        lista_->setCurrentRow(linha);
        MostraUsuario(lista_->item(linha)->data(Qt::UserRole).toInt());
    }
}

// An id that no longer exists leaves the fields and idAtual_ untouched, so the two keep describing
// the same user.
void TFrmCadastroUsuarios::MostraUsuario(int id) {
    const auto u = uc_.UsuarioPorId(id);
    if (!u)
        return;
    idAtual_ = id;
    nome_->setText(u->nome);
    login_->setText(u->login);
    email_->setText(u->email);
    privilegiado_->setChecked(u->privilegiado);
    inativo_->setChecked(u->inativo);
    trocar_->setChecked(u->senhaExpirada);
    // The stored password is never shown; empty fields make a later save keep it.
    senha_->clear();
    confirma_->clear();
    // Only the user's own rights are ticked. Including those of its profile would copy them into
    // the user at the next save.
    const QSet<QString> direitos = uc_.DireitosDoUsuario(id);
    // Each item gets its own stored state here, so a ticked group must not pass its tick on to its
    // children.
    const QSignalBlocker b(direitos_);
    for (QTreeWidgetItemIterator it(direitos_); *it; ++it)
        (*it)->setCheckState(0, direitos.contains((*it)->data(0, Qt::UserRole).toString()) ? Qt::Checked
                                                                                           : Qt::Unchecked);
}

DadosUsuario TFrmCadastroUsuarios::Dados() const {
    DadosUsuario d;
    d.id = idAtual_;
    d.nome = nome_->text();
    d.login = login_->text();
    d.email = email_->text();
    d.privilegiado = privilegiado_->isChecked();
    d.inativo = inativo_->isChecked();
    d.senha = senha_->text();
    d.confirmacao = confirma_->text();
    d.trocarSenha = trocar_->isChecked();
    // The whole tree is read, collapsed branches included, because the save replaces all the
    // user's rights with this set.
    for (QTreeWidgetItemIterator it(direitos_); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked)
            d.direitos.insert((*it)->data(0, Qt::UserRole).toString());
    return d;
}

void TFrmCadastroUsuarios::btnNovoClick() {
    idAtual_ = 0;
    {
        const QSignalBlocker b(lista_);
        // With the current row at -1, clicking the user that was shown before counts as a row
        // change and loads it again. Signals are blocked because the fields are reset by hand
        // below.
        lista_->clearSelection();
        lista_->setCurrentRow(-1);
    }
    for (QLineEdit* e : {nome_, login_, email_, senha_, confirma_})
        e->clear();
    privilegiado_->setChecked(false);
    inativo_->setChecked(false);
    trocar_->setChecked(true); // a password set by someone else is changed by its owner
    const QSignalBlocker b(direitos_);
    for (QTreeWidgetItemIterator it(direitos_); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    nome_->setFocus();
}

void TFrmCadastroUsuarios::btnGravarClick() {
    // Not const: GravaUsuario writes the new id into it. After a refusal the window keeps what was
    // typed.
    DadosUsuario d = Dados();
    const QString erro = GravaUsuario(uc_, d);
    if (!erro.isEmpty()) {
        Atencao(erro);
        return;
    }
    // Reloading with the saved id puts a new user in its place in the list and sets idAtual_, so
    // the next save changes that user instead of adding another.
    CarregaLista(d.id);
}

void TFrmCadastroUsuarios::btnExcluirClick() {
    if (idAtual_ == 0)
        return;
    if (!Confirma(S("Confirma a exclusão do usuário ") + login_->text().trimmed() + S(" ?")))
        return;
    const QString erro = ExcluiUsuario(uc_, idAtual_);
    if (!erro.isEmpty()) {
        Atencao(erro);
        return;
    }
    // The id just removed must not stay behind as the target of a save. CarregaLista sets it to
    // the first remaining user; with an empty list the form goes to a new user.
    idAtual_ = 0;
    CarregaLista(0);
    if (lista_->count() == 0)
        btnNovoClick();
}

} // namespace tulvar::users
