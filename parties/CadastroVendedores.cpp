/*
 * Carries out the salesperson register's work against the database and the user component. Saving
 * a login takes several steps: the typed login is checked against other salespeople and accounts,
 * and then either the tied account is changed or a new one is created and its id written to the
 * row. That id, `ucuserid`, links the two registers, and the manager check compares it too. The
 * remaining functions prepare passwords for storage and read and write the work-hour grid, where a
 * row's optional key decides between insert and update.
 */
#include "parties/CadastroVendedores.h"

#include "platform/core/Segredo.h"
#include "platform/users/Senha.h"
#include "platform/users/UserControl.h"

using namespace tulvar;

namespace {
// The literals are read as UTF-8 because some carry accents, as in "Usuário já cadastrado!".
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// A missing column, a null and a text of spaces all come out empty, so comparisons built on this
// do not see them as different.
QString texto(const ValoresVendedor& v, const char* coluna) {
    const QVariant x = v.value(QLatin1String(coluna));
    return x.isValid() ? x.toString().trimmed() : QString();
}
} // namespace

ValoresVendedor ValoresNovoVendedor() {
    ValoresVendedor v;
    v.insert(S("hora_entrada_antes"), S("08:00:00"));
    v.insert(S("carga_horario_diaria"), S("08:00:00"));
    v.insert(S("carga_horaria_mensal"), 220);
    v.insert(S("hora_entrada_sabado"), S("08:00:00"));
    v.insert(S("carga_horario_sabado"), S("04:00:00"));
    v.insert(S("gerente"), S("N"));
    v.insert(S("ativo"), S("S"));
    v.insert(S("prazo_maximo_cheque"), 30);
    // These flags start as the text "true" or "false", not as a bool.
    for (const char* c :
         {"abertura", "fechamento", "sangria", "suprimento", "desconto", "cancelar_item", "cancelar_cupom",
          "alterar_quantidade", "abre_gaveta", "suspender_caixa", "limite_cliente"})
        v.insert(QLatin1String(c), S("true"));
    v.insert(S("vasilhames"), S("false"));
    return v;
}

QList<LoginUsuario> LoginsUsuarios(db::Connection& conexao) {
    QList<LoginUsuario> l;
    const db::Result r = conexao.exec(S("SELECT uciduser, uclogin FROM uctabusers order by uclogin"));
    for (int i = 0; i < r.rows(); ++i)
        l.append({int(r.integer(i, 0).value_or(0)), r.text(i, 1)});
    return l;
}

std::optional<int> IdUsuarioVinculado(const QVariant& ucuserid) {
    bool ok = false;
    // Text that is not a whole number leaves `ok` false, so an empty value or "abc" gives nothing.
    // " 12 " gives 12, while "0" converts but is dropped by the test for ids below 1.
    const int id = ucuserid.isValid() ? ucuserid.toString().trimmed().toInt(&ok) : 0;
    if (!ok || id < 1)
        return std::nullopt;
    return id;
}

QString ConfereLoginVendedor(db::Connection& conexao, users::UserControl& uc, std::optional<qint64> codigo,
                             const QString& login, std::optional<int> ucuserid) {
    // A salesperson may have no login, so an empty one is never a conflict.
    if (login.trimmed().isEmpty())
        return QString();
    const QString kJaCadastrado = S("Usuário já cadastrado!");
    // A new row has no code yet: every salesperson with the login is another one.
    const db::Result outro = conexao.exec(S("select *from VENDEDORES where login = :wL AND CODIGO <> :wCOD"),
                                          {{S("wL"), login}, {S("wCOD"), codigo.value_or(0)}});
    if (!outro.isEmpty())
        return kJaCadastrado;
    // An account of the component with this login, on no salesperson, is not taken over or
    // doubled: two accounts with one login could not be told apart at the login.
    const auto conta = uc.Usuario(login);
    // With no tied id, an existing account with this login refuses the save. With one, only that
    // same account may hold it: tied id 5 passes when the login belongs to account 5 and is
    // refused when it belongs to 8.
    if (conta && (!ucuserid || conta->id != *ucuserid))
        return kJaCadastrado;
    return QString();
}

VinculoLogin VinculoDoLogin(db::Connection& conexao, int idUsuario, std::optional<qint64> codigo) {
    const db::Result r =
        conexao.exec(S("SELECT CODIGO FROM VENDEDORES WHERE UCUSERID = :wCOD"), {{S("wCOD"), idUsuario}});
    if (r.isEmpty())
        return VinculoLogin::Livre;
    // One row of another salesperson settles it, even when this one is also tied: rows 3 and 7
    // with `codigo` 3 give OutroVendedor. Without a code, whatever row is found belongs to
    // somebody else.
    for (int i = 0; i < r.rows(); ++i)
        if (!codigo || r.integer(i, 0) != *codigo)
            return VinculoLogin::OutroVendedor;
    return VinculoLogin::EsteVendedor;
}

bool MudaGerencia(const ValoresVendedor& antes, const ValoresVendedor& depois) {
    const bool eraGerente = texto(antes, "gerente") == u"S";
    const bool seraGerente = texto(depois, "gerente") == u"S";
    if (eraGerente != seraGerente)
        return true;
    // Someone who is a manager neither before nor after authorises nothing, so a changed login
    // does not matter. An empty `antes` also counts as not a manager, so a new row matters only
    // when it is saved with "S".
    if (!eraGerente)
        return false;
    return texto(antes, "login") != texto(depois, "login") ||
           IdUsuarioVinculado(antes.value(S("ucuserid"))) != IdUsuarioVinculado(depois.value(S("ucuserid")));
}

std::optional<int> GravaLoginVendedor(db::Connection& conexao, users::UserControl& uc, qint64 codigo,
                                      const QString& login, const QString& nome,
                                      std::optional<int> ucuserid) {
    if (ucuserid) {
        // Only what the salesperson register keeps changes: a privileged, inactive or profiled
        // account keeps those settings and its e-mail.
        const auto conta = uc.UsuarioPorId(*ucuserid);
        // The account's current e-mail, profile, inactive and privileged settings are passed back
        // in, because ChangeUser takes them along with the login and name.
        if (conta)
            uc.ChangeUser(*ucuserid, login, nome, conta->email, conta->perfil, 0, 0, conta->inativo ? 1 : 0,
                          conta->privilegiado);
        else
            uc.ChangeUser(*ucuserid, login, nome, QString(), 0, 0, 0, 0, false);
        return std::nullopt;
    }
    if (login.trimmed().isEmpty())
        return std::nullopt;
    const int id = uc.CriaLoginVendedor(login, nome);
    // The id exists only once the account is created, so the row is tied afterwards. The next save
    // then arrives with `ucuserid` set and changes this account instead of creating a second one.
    conexao.exec(S("UPDATE vendedores SET ucuserid = :pId WHERE codigo = :pCod"),
                 {{S("pId"), id}, {S("pCod"), codigo}});
    return id;
}

std::optional<QString> SenhaPdvParaGravar(const QString& digitada) {
    // Only a text of length zero means "keep the stored one"; spaces are not trimmed and would be
    // hashed as a password.
    if (digitada.isEmpty())
        return std::nullopt;
    return users::HashSenha(digitada);
}

QString SenhaProgramaParaGravar(const QString& digitada) {
    return ProtegeSegredo(digitada);
}

QString SenhaProgramaGravada(const QString& armazenada) {
    return RevelaSegredo(armazenada).value_or(QString());
}

QList<LinhaGradeHoras> GradeHoras(db::Connection& conexao, qint64 codigoFuncionario) {
    QList<LinhaGradeHoras> l;
    const db::Result r =
        conexao.exec(S("select * from grade_horas where codigo_funcionario = :nCod order by data"),
                     {{S("nCod"), codigoFuncionario}});
    for (int i = 0; i < r.rows(); ++i) {
        LinhaGradeHoras g;
        g.chave = r.integer(i, S("chave"));
        g.data = r.date(i, S("data")).value_or(QDate());
        // A text that does not fit the format, such as "08:00", gives an invalid time, which
        // GravaLinhaGradeHoras would write back as null.
        g.horaEntrada = QTime::fromString(r.text(i, S("hora_entrada")), QStringLiteral("HH:mm:ss"));
        l.append(g);
    }
    return l;
}

qint64 GravaLinhaGradeHoras(db::Connection& conexao, const LinhaGradeHoras& linha, qint64 codigoFuncionario,
                            const QString& nomeFuncionario) {
    // An invalid date or time is sent as null. These four parameters serve both statements below;
    // the key is added only for the update.
    const db::Params p = {{S("pCod"), codigoFuncionario},
                          {S("pNome"), nomeFuncionario},
                          {S("pData"), linha.data.isValid() ? QVariant(linha.data) : QVariant()},
                          {S("pHora"), linha.horaEntrada.isValid()
                                           ? QVariant(linha.horaEntrada.toString(QStringLiteral("HH:mm:ss")))
                                           : QVariant()}};
    if (linha.chave) {
        db::Params q = p;
        q.append({S("pChave"), *linha.chave});
        conexao.exec(S("UPDATE grade_horas SET codigo_funcionario = :pCod, nome_funcionario = :pNome, "
                       "data = :pData, hora_entrada = :pHora WHERE chave = :pChave"),
                     q);
        return *linha.chave;
    }
    const db::Result r =
        conexao.exec(S("INSERT INTO grade_horas (codigo_funcionario, nome_funcionario, data, hora_entrada) "
                       "VALUES (:pCod, :pNome, :pData, :pHora) RETURNING chave"),
                     p);
    // RETURNING hands back the key of the new row. The caller has to keep it in `chave`, since a
    // line saved again without it is inserted a second time.
    return r.integer(0, 0).value_or(0);
}

void ExcluiLinhaGradeHoras(db::Connection& conexao, qint64 chave) {
    conexao.exec(S("DELETE FROM grade_horas WHERE chave = :pChave"), {{S("pChave"), chave}});
}
