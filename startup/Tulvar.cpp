#include "catalogue/TelasCatalogo.h"
#include "catalogue/TelasFerramentasCatalogo.h"
#include "seed/InserindoDadosNasTabelas.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/TelasShell.h"
#include "shell/uFrmMenu.h"
#include "startup/Aplicacao.h"
#include "startup/Partida.h"
#include "startup/uFrmSplash.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The original command line, before the toolkit takes its own options out of it: a restart
    // after an upgrade passes it on whole (connection switches, "ECF").
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);

    const auto app = tulvar::startup::CriaAplicacao(argc, argv, QStringLiteral(TULVAR_VERSAO));

    // Each subsystem makes its screens reachable from the menu before the main window is built.
    RegistraTelasShell();
    RegistraTelasAgendaEmail();
    RegistraTelasCatalogo();
    RegistraTelasFerramentasCatalogo();

    using namespace tulvar::startup;
    DefineJanelaPrincipal(&ExecutaJanelaPrincipal);
    InstalaSemeadura(&InserindoDadosNasTabelas);
    return ExecutaPartida(OpcoesPartida::padrao(argumentos, QApplication::applicationDirPath()));
}
