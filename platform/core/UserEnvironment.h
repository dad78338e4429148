#pragma once

#include <QString>

namespace tulvar {

// The user's own environment variables, kept in a per-user file in place of the user
// environment of the registry: the program reads it at start, and a non-empty variable set in the
// process wins over the file. The file is `$TULVAR_ENV_FILE` when set, else "environment" in the
// program's per-user configuration folder.
class UserEnvironment {
public:
    static QString filePath();
    // The process variable when non-empty, else the file's value, else empty.
    static QString value(const QString& name);
    // Stores the value in the file (created when missing). Throws IniError when it cannot be written.
    static void setValue(const QString& name, const QString& value);

    // The same on another environment file of the same form (the machine's).
    static QString valueInFile(const QString& path, const QString& name);
    static void setValueInFile(const QString& path, const QString& name, const QString& value);

    // The program's per-user data folder, for the files it writes (the program's own folder may
    // be read-only): "tulvar" in the user's data location, or in the home folder without one.
    static QString dataFolder();
};

} // namespace tulvar
