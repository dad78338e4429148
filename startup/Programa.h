#pragma once

#include "startup/Partida.h"

#include <QStringList>

#include <functional>

// The program as its entry runs it once the application object exists: every subsystem's screens
// reachable from the menu, the main window and the seeding installed, then the start-up with the
// real options. `ajusta` may change those options first (a test watches the restart instead of
// its taking place). Returns the exit code.
int ExecutaPrograma(const QStringList& argumentos,
                    const std::function<void(tulvar::startup::OpcoesPartida&)>& ajusta = {});

// The seams between folders that only the program's assembly joins (ExecutaPrograma installs them).
void InstalaCosturasPrograma();
