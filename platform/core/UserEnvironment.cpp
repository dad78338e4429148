/*
 * Finds the per-user paths and keeps named values in an INI file. Nothing is cached: value() and
 * setValue() work out filePath() on each call and hand it to the InFile pair, which share one
 * section name.
 */
#include "platform/core/UserEnvironment.h"

#include "platform/core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tulvar {

namespace {
const QString kSection = QStringLiteral("Environment");
}

QString UserEnvironment::filePath() {
    const QByteArray over = qgetenv("TULVAR_ENV_FILE");
    if (!over.isEmpty())
        return QString::fromLocal8Bit(over);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    // A config location of /home/u/.config gives /home/u/.config/tulvar/environment.
    return QDir(dir).filePath(QStringLiteral("tulvar/environment"));
}

QString UserEnvironment::dataFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tulvar"));
}

QString UserEnvironment::value(const QString& name) {
    const QString proc = qEnvironmentVariable(name.toLocal8Bit().constData());
    if (!proc.isEmpty())
        return proc;
    return valueInFile(filePath(), name);
}

void UserEnvironment::setValue(const QString& name, const QString& value) {
    // Only the file changes: while the process variable is non-empty, value() goes on returning
    // that one.
    setValueInFile(filePath(), name, value);
}

QString UserEnvironment::valueInFile(const QString& path, const QString& name) {
    IniFile ini(path, IniFile::Encoding::Utf8);
    ini.load();
    return ini.value(kSection, name);
}

void UserEnvironment::setValueInFile(const QString& path, const QString& name, const QString& value) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini(path, IniFile::Encoding::Utf8);
    // Loaded before the change, so that the save writes the new value together with the entries
    // already there.
    ini.load();
    ini.setValue(kSection, name, value);
    ini.save();
}

} // namespace tulvar
