#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace tulvar::users {
class UserControl;
}

// The salesperson register's rules, callable without a window: the salesperson's login in the
// user/permission component, its passwords at rest, the manager flag's authorisation and the
// dated work-hour grid of the employee.

using ValoresVendedor = QMap<QString, QVariant>; // lower-case column -> value (invalid: null)

// The values a new salesperson starts with: the working-time defaults the time clock reads
// (08:00:00, 08:00:00, 220, 08:00:00, 04:00:00) and the table's own defaults of the other
// columns the window shows.
ValoresVendedor ValoresNovoVendedor();

// A login of the user/permission component as the list "Vincular Usuário Existente" shows it.
struct LoginUsuario {
    int id = 0;
    QString login;
};
QList<LoginUsuario> LoginsUsuarios(tulvar::db::Connection& conexao);

// The id tied to a salesperson (`ucuserid`): nothing when empty or below 1.
std::optional<int> IdUsuarioVinculado(const QVariant& ucuserid);

// Why the login typed on a salesperson may not be saved, or empty: another salesperson has it,
// or (for a login still to be created, or a tied one renamed) another account of the component
// has it. `codigo` is the salesperson's own code (none for a new row).
QString ConfereLoginVendedor(tulvar::db::Connection& conexao, tulvar::users::UserControl& uc,
                             std::optional<qint64> codigo, const QString& login, std::optional<int> ucuserid);

// Who holds the login chosen in "Vincular Usuário Existente".
enum class VinculoLogin { Livre, EsteVendedor, OutroVendedor };
VinculoLogin VinculoDoLogin(tulvar::db::Connection& conexao, int idUsuario, std::optional<qint64> codigo);

// Whether saving these values changes who may authorise protected operations: "Gerente?" ticked
// or unticked, or the login tied to a manager changed (`login`, `ucuserid`). `antes` is empty for
// a new row.
bool MudaGerencia(const ValoresVendedor& antes, const ValoresVendedor& depois);

// The login of the saved salesperson, in the caller's transaction: a typed login with no tied
// account is created with the installation's password for new logins (to be changed at its first
// use) and its id stored in the row; a tied account takes the typed login and the salesperson's
// name (its other settings stay). Returns the id of a login created here.
std::optional<int> GravaLoginVendedor(tulvar::db::Connection& conexao, tulvar::users::UserControl& uc,
                                      qint64 codigo, const QString& login, const QString& nome,
                                      std::optional<int> ucuserid);

// The PDV password at rest: only its salted hash. An empty box keeps the stored one (nothing).
std::optional<QString> SenhaPdvParaGravar(const QString& digitada);
// The programme password is replayed to the government service: kept protected, read back
// with the installation's key; a stored value that does not open reads empty.
QString SenhaProgramaParaGravar(const QString& digitada);
QString SenhaProgramaGravada(const QString& armazenada);

// One row of an employee's work-hour grid (`grade_horas`).
struct LinhaGradeHoras {
    std::optional<qint64> chave; // none until posted
    QDate data;
    QTime horaEntrada;
};
QList<LinhaGradeHoras> GradeHoras(tulvar::db::Connection& conexao, qint64 codigoFuncionario);
// Posts the row for the employee (code and name filled from the salesperson); returns its key.
qint64 GravaLinhaGradeHoras(tulvar::db::Connection& conexao, const LinhaGradeHoras& linha,
                            qint64 codigoFuncionario, const QString& nomeFuncionario);
void ExcluiLinhaGradeHoras(tulvar::db::Connection& conexao, qint64 chave);
