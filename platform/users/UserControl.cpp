/*
 * Keeps users, their rights, open sessions and a message log in four database tables, and applies
 * the rights to a menu. Autentica checks a login and fills a UsuarioUC, RegistraLogin makes such a
 * user the current one and records the session, and AplicaDireitos then enables the menu items
 * whose object names are among the rights. The current user and session id live in atual_ and
 * idLogon_ until Logoff; changing that user's record or password here updates atual_ as well.
 * Rights are stored per ApplicationID, while the users are common to all applications on the
 * database. CriaTabelas has to run before the rest on a new database.
 */
#include "platform/users/UserControl.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Prompt.h"
#include "platform/users/Senha.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSysInfo>
#include <QUuid>
#include <QWidget>

namespace tulvar::users {

namespace {

using db::Params;

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Existing installations keep the flags as integers, Booleans or letters alike.
bool Verdadeiro(const QString& v) {
    // " s " becomes "S" and counts as true, as does the "true" PostgreSQL gives for a Boolean cast
    // to text; "0", "N" and an empty or null text are false.
    const QString t = v.trimmed().toUpper();
    return t == QLatin1String("1") || t == QLatin1String("T") || t == QLatin1String("TRUE") ||
           t == QLatin1String("S") || t == QLatin1String("Y");
}

// The flags are cast to text because their column types differ, and Verdadeiro then reads them
// alike. LeUsuario finds the fields by these aliases, so a renamed alias must change there too.
// ucpassword is selected for Autentica and never copied into UsuarioUC.
const QString kCamposUsuario = S("uciduser, ucusername, uclogin, ucemail, ucprivileged::text AS priv, "
                                 "ucinative::text AS inat, ucpassexpired::text AS expirada, "
                                 "COALESCE(ucprofile, 0) AS perfil, ucpassword");

UsuarioUC LeUsuario(const db::Result& r, int linha) {
    UsuarioUC u;
    u.id = int(r.integer(linha, S("uciduser")).value_or(0));
    u.nome = r.text(linha, S("ucusername"));
    u.login = r.text(linha, S("uclogin"));
    u.email = r.text(linha, S("ucemail"));
    u.privilegiado = Verdadeiro(r.text(linha, S("priv")));
    u.inativo = Verdadeiro(r.text(linha, S("inat")));
    u.senhaExpirada = Verdadeiro(r.text(linha, S("expirada")));
    u.perfil = int(r.integer(linha, S("perfil")).value_or(0));
    return u;
}

} // namespace

// Returns base with four fields replaced, so what the caller put in those four is lost even when
// the file has no such keys. An empty value counts as missing and takes the default. Login and
// e-mail are trimmed; passwords are kept as written, since spaces may belong to them.
ConfiguracaoUC CarregaConfiguracaoInstalacao(const QString& pastaExecutavel, ConfiguracaoUC base) {
    IniFile ini(QDir(pastaExecutavel).filePath(S("Usuarios.ini")));
    if (ini.exists())
        ini.load();
    const auto valor = [&ini](const char* secao, const char* chave, const char* padrao) {
        const QString v = ini.value(S(secao), S(chave));
        return v.isEmpty() ? S(padrao) : v;
    };
    base.LoginInicial = valor("LoginInicial", "Usuario", "admin").trimmed();
    base.EmailInicial = valor("LoginInicial", "Email", "").trimmed();
    base.SenhaInicial = valor("LoginInicial", "Senha", "123");
    base.SenhaNovosLogins = valor("NovosLogins", "Senha", "123");
    return base;
}

UserControl::UserControl(db::Connection& conexao, ConfiguracaoUC configuracao)
    : conexao_(conexao), config_(std::move(configuracao)) {}

void UserControl::CriaTabelas() {
    // IF NOT EXISTS leaves an existing table as it is, so a column added to these statements
    // reaches new databases only; existing ones need an ALTER, like the one below.
    conexao_.execBatch(
        S("CREATE TABLE IF NOT EXISTS uctabusers ("
          "uciduser INTEGER NOT NULL PRIMARY KEY, ucusername VARCHAR(30), "
          "uclogin VARCHAR(30) NOT NULL, ucpassword VARCHAR(250), ucemail VARCHAR(150), "
          "ucprivileged BOOLEAN DEFAULT FALSE, uctyperec CHAR(1) DEFAULT 'U', "
          "ucprofile INTEGER DEFAULT 0, uckey VARCHAR(255), ucpassexpired CHAR(1) DEFAULT 'N', "
          "ucuserexpired INTEGER DEFAULT 0, ucuserdayssun INTEGER DEFAULT 0, "
          "ucinative INTEGER DEFAULT 0);"
          "CREATE TABLE IF NOT EXISTS uctabrights ("
          "uciduser INTEGER NOT NULL, ucmodule VARCHAR(50), uccompname VARCHAR(50), "
          "ucformname VARCHAR(50), uckey VARCHAR(255));"
          "CREATE TABLE IF NOT EXISTS uctabuserslogged ("
          "ucidlogon VARCHAR(38) NOT NULL, uciduser INTEGER, ucapplicationid VARCHAR(250), "
          "ucmachinename VARCHAR(250), ucdata TIMESTAMP);"
          "CREATE TABLE IF NOT EXISTS uclog ("
          "iduser INTEGER, msg VARCHAR(250), data TIMESTAMP, nivel INTEGER, "
          "applicationid VARCHAR(250));"));
    // An older installation's password column may be too short for the hashed form.
    const auto r = conexao_.exec(S("SELECT character_maximum_length FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() AND table_name = 'uctabusers' "
                                   "AND column_name = 'ucpassword'"));
    // A hash from HashSenha takes 90 characters: 14 of prefix, 6 of iterations, 24 of salt, 44 of
    // hash and 2 separators. A column of 30 is widened, one of 250 or more is left alone, and a
    // type without a length limit reports NULL and is skipped.
    if (!r.isEmpty() && !r.isNull(0, 0) && r.integer(0, 0).value_or(0) < 250)
        conexao_.exec(S("ALTER TABLE uctabusers ALTER COLUMN ucpassword TYPE VARCHAR(250)"));
}

// The table does not force logins to be unique; among equal ones the lowest id is returned.
std::optional<UsuarioUC> UserControl::Usuario(const QString& login) {
    const auto r = conexao_.exec(S("SELECT ") + kCamposUsuario +
                                     S(" FROM uctabusers WHERE uclogin = :pLogin ORDER BY uciduser LIMIT 1"),
                                 {{S("pLogin"), login}});
    if (r.isEmpty())
        return std::nullopt;
    return LeUsuario(r, 0);
}

int UserControl::CriaUsuario(const QString& nome, const QString& login, const QString& senha,
                             const QString& email, bool privilegiado) {
    // AddUser takes login and password before the name, the reverse of this signature. All are
    // QString, so the compiler would not notice a swap. The three zeros are profile, expiry and
    // days.
    return AddUser(login, senha, nome, email, 0, 0, 0, privilegiado);
}

int UserControl::AddUser(const QString& login, const QString& senha, const QString& nome,
                         const QString& email, int perfil, int expira, int dias, bool privilegiado) {
    // The advisory lock lasts until the transaction ends, so reading the largest id and inserting
    // the row must both happen inside it. Read committed matters: a station that waited for the
    // lock then sees the row the other one committed. With 7 as the largest, the first station
    // takes 8 and the second reads 8 and takes 9.
    db::Transaction t(conexao_, db::Isolation::ReadCommitted);
    // Ids are "largest plus one": two stations must not take the same.
    conexao_.exec(S("SELECT pg_advisory_xact_lock(hashtext('uctabusers'))"));
    const auto r = conexao_.exec(S("SELECT COALESCE(MAX(uciduser), 0) + 1 FROM uctabusers"));
    // An empty table gives 0 + 1, so the first id is 1 and 0 stays free to mean "no profile".
    const int id = int(r.integer(0, 0).value_or(1));
    conexao_.exec(
        S("INSERT INTO uctabusers (uciduser, ucusername, uclogin, ucpassword, ucemail, ucprivileged, "
          "uctyperec, ucprofile, ucpassexpired, ucuserexpired, ucuserdayssun, ucinative) "
          "VALUES (:pId, :pNome, :pLogin, :pSenha, :pEmail, :pPriv, 'U', :pPerfil, 'N', :pExpira, :pDias, "
          "0)"),
        {{S("pId"), id},
         {S("pNome"), nome},
         {S("pLogin"), login},
         {S("pSenha"), HashSenha(senha)},
         {S("pEmail"), email},
         {S("pPriv"), privilegiado},
         {S("pPerfil"), perfil},
         {S("pExpira"), expira},
         {S("pDias"), dias}});
    t.commit();
    return id;
}

void UserControl::ChangeUser(int idUsuario, const QString& login, const QString& nome, const QString& email,
                             int perfil, int expira, int dias, int status, bool privilegiado) {
    // The password and its expired flag are not touched here; DefineSenha writes those.
    conexao_.exec(
        S("UPDATE uctabusers SET uclogin = :pLogin, ucusername = :pNome, ucemail = :pEmail, "
          "ucprofile = :pPerfil, ucuserexpired = :pExpira, ucuserdayssun = :pDias, ucinative = :pStatus, "
          "ucprivileged = :pPriv WHERE uciduser = :pId"),
        {{S("pLogin"), login},
         {S("pNome"), nome},
         {S("pEmail"), email},
         {S("pPerfil"), perfil},
         {S("pExpira"), expira},
         {S("pDias"), dias},
         {S("pStatus"), status},
         {S("pPriv"), privilegiado},
         {S("pId"), idUsuario}});
    // Read back from the table so that the session sees its own changed record. A menu already
    // shown keeps its state until AplicaDireitos is called again.
    if (atual_ && atual_->id == idUsuario)
        if (auto u = UsuarioPorId(idUsuario))
            atual_ = *u;
}

int UserControl::CriaLoginVendedor(const QString& login, const QString& nome) {
    // AddUser writes 'N' as the expired flag, hence the separate update that follows.
    const int id = AddUser(login, config_.SenhaNovosLogins, nome, QString(), 0, 0, 0, false);
    // Every such login starts with the same installation password: its owner sets a new one.
    conexao_.exec(S("UPDATE uctabusers SET ucpassexpired = 'S' WHERE uciduser = :pId"), {{S("pId"), id}});
    return id;
}

QList<UsuarioUC> UserControl::Usuarios() {
    QList<UsuarioUC> lista;
    const auto r =
        conexao_.exec(S("SELECT ") + kCamposUsuario + S(" FROM uctabusers ORDER BY uclogin, uciduser"));
    for (int i = 0; i < r.rows(); ++i)
        lista.append(LeUsuario(r, i));
    return lista;
}

std::optional<UsuarioUC> UserControl::UsuarioPorId(int idUsuario) {
    const auto r = conexao_.exec(S("SELECT ") + kCamposUsuario + S(" FROM uctabusers WHERE uciduser = :pId"),
                                 {{S("pId"), idUsuario}});
    if (r.isEmpty())
        return std::nullopt;
    return LeUsuario(r, 0);
}

// Ids are handed out as largest plus one, so a deleted id can be given to a later user, who would
// inherit any rights left under it. The three deletions are committed together.
void UserControl::ExcluiUsuario(int idUsuario) {
    db::Transaction t(conexao_, db::Isolation::ReadCommitted);
    const db::Params p{{S("pId"), idUsuario}};
    conexao_.exec(S("DELETE FROM uctabrights WHERE uciduser = :pId"), p);
    conexao_.exec(S("DELETE FROM uctabuserslogged WHERE uciduser = :pId"), p);
    conexao_.exec(S("DELETE FROM uctabusers WHERE uciduser = :pId"), p);
    t.commit();
}

// Only the rights stored under this very id, without those of the user's profile, which Direitos
// adds. The result can therefore be edited and given back to DefineDireitos without turning
// profile rights into the user's own.
QSet<QString> UserControl::DireitosDoUsuario(int idUsuario) {
    QSet<QString> d;
    const auto r =
        conexao_.exec(S("SELECT uccompname FROM uctabrights WHERE uciduser = :pId AND ucmodule = :pApp"),
                      {{S("pId"), idUsuario}, {S("pApp"), config_.ApplicationID}});
    for (int i = 0; i < r.rows(); ++i)
        d.insert(r.text(i, 0));
    return d;
}

// Replaces the whole set for this application; rights in other applications stay, and an empty
// list removes all of this one's. Deletion and insertions share a transaction, so other stations
// never see the user with half of the rights.
void UserControl::DefineDireitos(int idUsuario, const QStringList& componentes) {
    db::Transaction t(conexao_, db::Isolation::ReadCommitted);
    conexao_.exec(S("DELETE FROM uctabrights WHERE uciduser = :pId AND ucmodule = :pApp"),
                  {{S("pId"), idUsuario}, {S("pApp"), config_.ApplicationID}});
    for (const QString& c : componentes)
        conexao_.exec(S("INSERT INTO uctabrights (uciduser, ucmodule, uccompname, ucformname) "
                        "VALUES (:pId, :pApp, :pComp, :pForm)"),
                      {{S("pId"), idUsuario},
                       {S("pApp"), config_.ApplicationID},
                       {S("pComp"), c},
                       {S("pForm"), config_.FormName}});
    t.commit();
}

// Returns true only when this call wrote the rights and showed the notice. It can be repeated at
// each start: once the user has a right, in whatever application, it returns false. With an empty
// component list no row is stored, so the next call goes through the same steps again.
bool UserControl::CriaUsuarioInicial(const QStringList& componentes) {
    if (config_.LoginInicial.trimmed().isEmpty() || config_.SenhaInicial.isEmpty())
        return false;
    auto u = Usuario(config_.LoginInicial);
    if (!u) {
        const int id = CriaUsuario(config_.LoginInicial, config_.LoginInicial, config_.SenhaInicial,
                                   config_.EmailInicial, true);
        // The installation's initial password is known to whoever installed it: changed at once.
        conexao_.exec(S("UPDATE uctabusers SET ucpassexpired = 'S' WHERE uciduser = :pId"), {{S("pId"), id}});
        // Read again because u is still empty after the creation and is dereferenced below.
        u = Usuario(config_.LoginInicial);
    }
    const auto r =
        conexao_.exec(S("SELECT 1 FROM uctabrights WHERE uciduser = :pId LIMIT 1"), {{S("pId"), u->id}});
    if (!r.isEmpty())
        return false;
    DefineDireitos(u->id, componentes);
    ui::PromptRequest p;
    p.icon = ui::PromptIcon::Information;
    p.caption = S("Aviso");
    p.text = S("ATENÇÃO Login Inicial:\r\n\r\nUsuário : ") + u->login +
             S("\r\n\r\nDefina as permissões para este usuário.");
    ui::ask(p);
    return true;
}

// Says who the user is without starting a session; that is left to RegistraLogin. An unknown login
// and a wrong password both give Invalido and leave *usuario untouched. Inativo is given only
// after the password matched, with *usuario filled. An expired password still gives Ok, so the
// caller must look at senhaExpirada.
ResultadoAutenticacao UserControl::Autentica(const QString& login, const QString& senha, UsuarioUC* usuario) {
    const auto r =
        conexao_.exec(S("SELECT ") + kCamposUsuario + S(" FROM uctabusers WHERE uclogin = :pLogin"),
                      {{S("pLogin"), login}});
    // Several rows may share a login; the first one whose password matches decides.
    for (int i = 0; i < r.rows(); ++i) {
        const auto c = ConfereSenha(senha, r.text(i, S("ucpassword")));
        if (!c.confere)
            continue;
        const UsuarioUC u = LeUsuario(r, i);
        // DefineSenha writes the expired flag along with the hash, so the present flag is passed
        // on. With false here, renewing the hash would cancel a password change still owed by the
        // user.
        if (c.refazer)
            DefineSenha(u.id, senha, u.senhaExpirada);
        if (usuario)
            *usuario = u;
        return u.inativo ? ResultadoAutenticacao::Inativo : ResultadoAutenticacao::Ok;
    }
    return ResultadoAutenticacao::Invalido;
}

bool UserControl::VerificaUsuario(const QString& login, const QString& senha) {
    // An inactive user with the right password also gives true, and a stored password in an older
    // form is rewritten on the way.
    return Autentica(login, senha) != ResultadoAutenticacao::Invalido;
}

// A profile's rights are stored in the same table under the profile's id: user 12 with profile 3
// gets the rows of 12 and 3 together, and a component found in both appears once.
QSet<QString> UserControl::Direitos(const UsuarioUC& usuario) {
    QSet<QString> d;
    const auto r = conexao_.exec(
        S("SELECT uccompname FROM uctabrights WHERE uciduser IN (:pId, :pPerfil) "
          "AND ucmodule = :pApp"),
        {{S("pId"), usuario.id}, {S("pPerfil"), usuario.perfil}, {S("pApp"), config_.ApplicationID}});
    for (int i = 0; i < r.rows(); ++i)
        d.insert(r.text(i, 0));
    return d;
}

// Walks the submenus depth first. An action without an object name is left out, as no right could
// refer to it, but its submenu is still searched. A null menu gives an empty list.
QList<QAction*> UserControl::ItensMenu(QWidget* menu) {
    QList<QAction*> itens;
    if (!menu)
        return itens;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (!a->objectName().isEmpty())
            itens.append(a);
        if (a->menu())
            itens.append(ItensMenu(a->menu()));
    }
    return itens;
}

void UserControl::AplicaDireitos(QWidget* menu) {
    // With nobody logged in the set is empty, so each named item is disabled. A privileged user
    // passes whatever rights are stored.
    const QSet<QString> direitos = atual_ ? Direitos(*atual_) : QSet<QString>{};
    const bool todos = atual_ && atual_->privilegiado;
    for (QAction* a : ItensMenu(menu)) {
        const bool pode = todos || direitos.contains(a->objectName());
        a->setEnabled(pode);
        // Set in both directions, so an item hidden for one user comes back for the next who may
        // use it.
        if (config_.OcultarSemPermissao)
            a->setVisible(pode);
    }
}

void UserControl::RegistraLogin(const UsuarioUC& usuario) {
    // Must come before idLogon_ is replaced, since Logoff finds the previous session's row by that
    // id.
    if (atual_)
        Logoff();
    atual_ = usuario;
    // The text form has 38 characters with its braces, exactly the width of ucidlogon.
    idLogon_ = QUuid::createUuid().toString();
    const QString maquina = config_.NomeMaquina.isEmpty() ? QSysInfo::machineHostName() : config_.NomeMaquina;
    conexao_.exec(
        S("INSERT INTO uctabuserslogged (ucidlogon, uciduser, ucapplicationid, ucmachinename, ucdata) "
          "VALUES (:pLogon, :pId, :pApp, :pMaq, :pData)"),
        {{S("pLogon"), idLogon_},
         {S("pId"), usuario.id},
         {S("pApp"), config_.ApplicationID},
         {S("pMaq"), maquina},
         {S("pData"), Clock::now()}});
}

void UserControl::Logoff() {
    // Without a session there is no row to delete, so calling this twice does no harm.
    if (!idLogon_.isEmpty())
        conexao_.exec(S("DELETE FROM uctabuserslogged WHERE ucidlogon = :pLogon"), {{S("pLogon"), idLogon_}});
    idLogon_.clear();
    atual_.reset();
}

// Cut to the 250 characters of the column, since PostgreSQL refuses a longer text: a message of
// 300 loses its last 50. With nobody logged in, the user id is stored as NULL.
void UserControl::Log(const QString& mensagem, int nivel) {
    conexao_.exec(S("INSERT INTO uclog (iduser, msg, data, nivel, applicationid) "
                    "VALUES (:pId, :pMsg, :pData, :pNivel, :pApp)"),
                  {{S("pId"), atual_ ? QVariant(atual_->id) : QVariant()},
                   {S("pMsg"), mensagem.left(250)},
                   {S("pData"), Clock::now()},
                   {S("pNivel"), nivel},
                   {S("pApp"), config_.ApplicationID}});
}

void UserControl::LogItemMenu(const QAction* item) {
    // Qt marks the shortcut letter with '&', so "&Clientes" is logged as "Clientes".
    if (item)
        Log(QString(item->text()).remove(QLatin1Char('&')), 1);
}

// Does not ask for the old password; TrocaSenha does that first. True for expirada stores 'S',
// which marks the password as one to be changed.
void UserControl::DefineSenha(int idUsuario, const QString& novaSenha, bool expirada) {
    conexao_.exec(
        S("UPDATE uctabusers SET ucpassword = :pSenha, ucpassexpired = :pExp WHERE uciduser = :pId"),
        {{S("pSenha"), HashSenha(novaSenha)},
         {S("pExp"), expirada ? S("S") : S("N")},
         {S("pId"), idUsuario}});
    if (atual_ && atual_->id == idUsuario)
        atual_->senhaExpirada = expirada;
}

bool UserControl::TrocaSenha(int idUsuario, const QString& senhaAtual, const QString& novaSenha) {
    const auto r =
        conexao_.exec(S("SELECT ucpassword FROM uctabusers WHERE uciduser = :pId"), {{S("pId"), idUsuario}});
    // An unknown id and a wrong current password both give false, with nothing written. The
    // refazer answer is not needed, as a new hash replaces the stored text anyway.
    if (r.isEmpty() || !ConfereSenha(senhaAtual, r.text(0, 0)).confere)
        return false;
    DefineSenha(idUsuario, novaSenha, false);
    return true;
}

} // namespace tulvar::users
