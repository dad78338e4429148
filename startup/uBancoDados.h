#pragma once

#include "platform/core/Failure.h"

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Raised when a connection setting cannot be read (a port that is not a whole number).
class ConnectionSettingsError : public tulvar::Failure {
public:
    using tulvar::Failure::Failure;
};

// Works out the connection from the command line and BD.ini: a switch wins, else a non-blank
// BD.ini value, else the installation default. A missing BD.ini is created with empty keys and
// port 5432. `arguments[0]` is the program's path, as in argv.
tulvar::db::ConnectionSettings ResolveConnectionSettings(const QStringList& arguments, const QString& iniPath,
                                                         const tulvar::db::ConnectionSettings& defaults);

// The data module: the program's one database connection and the per-store numbering.
class TBancoDados {
public:
    // `exeDir` is the folder of the program's executable, where BD.ini lives. The connection
    // takes its settings from ConexaoBeforeConnect again at every reconnect, and a failure
    // reported by the program's guard first rolls back what it left open on the connection.
    TBancoDados(QStringList arguments, QString exeDir);
    ~TBancoDados();
    TBancoDados(const TBancoDados&) = delete;
    TBancoDados& operator=(const TBancoDados&) = delete;

    tulvar::db::Connection Conexao;

    // The installation defaults: user "postgres", port 5432; host, database and password empty
    // (the database client's own defaults).
    tulvar::db::ConnectionSettings defaults;

    // Settings from the command line and BD.ini, worked out again before every connect.
    tulvar::db::ConnectionSettings ConexaoBeforeConnect();
    // ConexaoBeforeConnect, then open the connection. Throws on failure.
    void Conectar();

    // Next number of `Coluna` of `NomeTabela` for store `Loja`: the largest plus one (1 when the
    // store has none). Inside a transaction it holds an advisory lock on (table, store) until the
    // transaction ends, so two stations booking at once never draw the same number.
    qint64 GeraSequencia(const QString& NomeTabela, const QString& Coluna, int Loja);

    const QStringList& arguments() const { return arguments_; }
    QString iniPath() const;

private:
    QStringList arguments_;
    QString exeDir_;
    std::function<void()> previousCleanup_;
};

// The same numbering on any connection (a second station's, a test's): the data module's call
// passes its own.
qint64 GeraSequencia(tulvar::db::Connection& conexao, const QString& NomeTabela, const QString& Coluna,
                     int Loja);

// The program's one data module, created first by the program entry.
extern TBancoDados* BancoDados;
