#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Between the program and the operating system: environment variables, outside programs, the
// program's version and the folder picker.

// The variable as the program sees it: the process environment, else the user's environment
// file, else the machine's; empty when not set.
QString tbGetEnvVar(const QString& VarName);
// Stores the variable in the user's (User true) or the machine's environment file and in the
// process environment. False, with nothing stored anywhere, when the file cannot be written
// (the machine's needs administrator rights). The machine file is $TULVAR_MACHINE_ENV_FILE when
// set, else "tulvar/environment" in the system-wide configuration folder.
bool SetGlobalEnvironment(const QString& Name, const QString& Value, bool User);

// Starts the program with the arguments as they stand (no shell reads them), in the program's
// own folder, and waits until it ends. True when it started and ended; false at once when it
// cannot be started, and false after stopping it when it runs longer than `tempoLimite` (none:
// waits as long as it runs). The exit code is not looked at. The limit is a duration, not a
// number, so that a window show mode passed where the limit stands does not compile.
bool ExecAndWait(const QString& FileName, const QStringList& Params = {},
                 std::optional<std::chrono::milliseconds> tempoLimite = std::nullopt);

// The program's version as four numbers joined by "." ("1.2.0.0"), empty when it carries none.
QString GetBuildInfo();

// The folder picker over the active window; the chosen folder's full path, empty on cancel.
// `Flag` is accepted for the callers' sake: the picker always shows folders only.
QString BrowseDialog(const QString& Title, int Flag = 1);
