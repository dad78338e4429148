#pragma once

#include "platform/db/Connection.h"
#include "startup/AtualizacaoBD.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tulvar::startup {

// The station number as the program uses it: the text of ESTACAO trimmed, when it is a whole
// number (digits only, written without leading zeros); nothing when it is empty or anything else.
std::optional<QString> NumeroEstacao(const QString& lido);

// What the start-up found and did on the database.
struct ResultadoVerificacao {
    int sondagem = 0;                // first probe that found the schema behind; 0: current
    bool atualizou = false;          // the upgrade ran
    int sondagemAposAtualizacao = 0; // first probe still behind right after the upgrade; 0: none
    int tabelasCriadas = 0;          // tables created by the table step
};

using CriacaoTabelasBase = std::function<void(db::Connection&)>;

// Under the upgrade lock (a PostgreSQL advisory lock, so that stations starting at once take
// turns): creates the base tables when missing, runs the probe chain and, when the schema is
// behind, the upgrade and the probes again. A station that waited finds the work done.
// Database errors leave it with the lock released.
ResultadoVerificacao VerificaEAtualizaBanco(db::Connection& conexao, const QString& estacao,
                                            ProgressoAtualizacao* progresso,
                                            const CriacaoTabelasBase& criaTabelasBase);

// The main-window road: creates the main window and runs the message loop, returning the
// program's exit code. The shell installs it; until then the road ends the program cleanly.
using JanelaPrincipal = std::function<int()>;
void DefineJanelaPrincipal(JanelaPrincipal abre);

// What the program entry needs from outside, replaceable so tests observe the restart and the
// end of the program instead of their taking place.
struct OpcoesPartida {
    QStringList argumentos; // the original command line; [0] is the program
    QString pastaPrograma;  // the executable's folder, where BD.ini lives
    // ESTACAO as read (process variable, else the user's environment file).
    std::function<QString()> leEstacao;
    // Stores ESTACAO in the user's environment and in the running process; true when stored.
    std::function<bool(const QString&)> gravaEstacao;
    // Starts a new instance of the own executable with these arguments (without [0]).
    std::function<void(const QStringList&)> reinicia;
    // The main-window road; empty: the one installed with DefineJanelaPrincipal.
    JanelaPrincipal janelaPrincipal;
    // Creates the missing base tables of the installed database before the probes.
    CriacaoTabelasBase criaTabelasBase;

    // The real ones: the environment file, QProcess::startDetached, the installed main window,
    // the base schema.
    static OpcoesPartida padrao(QStringList argumentos, QString pastaPrograma);
};

// Exit codes of the start-up.
enum CodigoSaida { SaidaNormal = 0, SaidaErro = 1, SaidaAtualizacaoIncompleta = 2 };

// The program entry's sequence: station number (or the first run), the data module, the splash,
// the probes, then the upgrade and a restart, or the main window. Returns the exit code.
int ExecutaPartida(const OpcoesPartida& opcoes);

// The first run's question.
QString TextoReinicializacao();

} // namespace tulvar::startup
