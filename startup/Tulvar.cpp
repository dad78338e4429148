#include "cash/TelasCaixa.h"
#include "catalogue/TelasCatalogo.h"
#include "catalogue/TelasFerramentasCatalogo.h"
#include "seed/InserindoDadosNasTabelas.h"
#include "shell/TelasAgendaEmail.h"
#include "shell/TelasShell.h"
#include "shell/uFrmMenu.h"
#include "startup/Partida.h"
#include "startup/uFrmSplash.h"

#include "platform/ui/Guard.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The original command line, before the toolkit takes its own options out of it: a restart
    // after an upgrade passes it on whole (connection switches, "ECF").
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);

    tulvar::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tulvar"));
    QApplication::setApplicationVersion(QStringLiteral(TULVAR_VERSAO));
    QApplication::setApplicationDisplayName(QStringLiteral("Tulvar - Sistema de Gestão Comercial"));

    // Each subsystem makes its screens reachable from the menu before the main window is built.
    RegistraTelasShell();
    RegistraTelasAgendaEmail();
    RegistraTelasCatalogo();
    RegistraTelasFerramentasCatalogo();
    RegistraTelasCaixa();

    using namespace tulvar::startup;
    DefineJanelaPrincipal(&ExecutaJanelaPrincipal);
    InstalaSemeadura(&InserindoDadosNasTabelas);
    return ExecutaPartida(OpcoesPartida::padrao(argumentos, QApplication::applicationDirPath()));
}
