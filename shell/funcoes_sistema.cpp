/*
 * Reads and stores environment variables, runs outside programs, and gives the version text and
 * the folder picker. A variable is looked up through UserEnvironment first and in the machine file
 * after it; storing one writes the file first and the process environment last. Failures come back
 * as false or empty text where the code catches them.
 */
#include "shell/funcoes_sistema.h"

#include "platform/core/IniFile.h"
#include "platform/core/UserEnvironment.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <limits>

using tulvar::IniError;
using tulvar::UserEnvironment;

namespace {
// Worked out on each call, so a change of the override takes effect at once.
QString machineEnvFile() {
    const QString over = qEnvironmentVariable("TULVAR_MACHINE_ENV_FILE");
    if (!over.isEmpty())
        return over;
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The last location is the system-wide one (/etc/xdg, ProgramData).
    return QDir(dirs.isEmpty() ? QDir::rootPath() : dirs.last())
        .filePath(QStringLiteral("tulvar/environment"));
}

// "=" separates name from value in an environment entry, and a null character would cut the name
// short when it is passed as a C string.
bool validName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(QChar(0));
}
} // namespace

QString tbGetEnvVar(const QString& VarName) {
    if (!validName(VarName))
        return QString();
    // An empty value counts as not set, so the machine's file is asked then too.
    const QString v = UserEnvironment::value(VarName);
    if (!v.isEmpty())
        return v;
    try {
        return UserEnvironment::valueInFile(machineEnvFile(), VarName);
    } catch (const IniError&) {
        return QString();
    }
}

bool SetGlobalEnvironment(const QString& Name, const QString& Value, bool User) {
    if (!validName(Name))
        return false;
    // The file comes first: when writing it fails, the function leaves before the process
    // environment is touched.
    try {
        if (User)
            UserEnvironment::setValue(Name, Value);
        else
            UserEnvironment::setValueInFile(machineEnvFile(), Name, Value);
    } catch (const IniError&) {
        return false;
    }
    qputenv(Name.toLocal8Bit().constData(), Value.toLocal8Bit());
    return true;
}

bool ExecAndWait(const QString& FileName, const QStringList& Params,
                 std::optional<std::chrono::milliseconds> tempoLimite) {
    if (FileName.trimmed().isEmpty())
        return false;
    const QFileInfo file(FileName);
    QProcess p;
    // A name with a folder runs from that folder; a bare name is found on the search path.
    const bool hasFolder = FileName.contains(u'/') || FileName.contains(u'\\');
    // Made absolute because the child starts in another folder, where a relative path could point
    // elsewhere.
    p.setProgram(hasFolder ? file.absoluteFilePath() : FileName);
    p.setArguments(Params);
    if (hasFolder)
        p.setWorkingDirectory(file.absolutePath());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // A child that reads its input meets the end of it at once instead of waiting for typing
    // nobody can give.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    // QProcess takes an int of milliseconds and reads a negative one as no limit. The clamp keeps
    // a negative duration at 0 and a huge one at the largest int, so neither turns into an endless
    // wait.
    const int limiteMs =
        tempoLimite ? int(std::clamp<std::int64_t>(tempoLimite->count(), 0, std::numeric_limits<int>::max()))
                    : -1;
    if (!p.waitForFinished(limiteMs)) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            // Waits for the killed process to end, so that the QProcess is not destroyed while its
            // child still runs.
            p.waitForFinished(-1);
        }
        return false;
    }
    return true;
}

QString GetBuildInfo() {
    const QString v = QCoreApplication::applicationVersion().trimmed();
    if (v.isEmpty())
        return QString();
    QStringList parts = v.split(u'.');
    if (parts.size() > 4)
        return QString();
    for (QString& n : parts) {
        bool ok = false;
        const uint x = n.toUInt(&ok);
        if (!ok)
            return QString();
        n = QString::number(x);
    }
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(u'.');
}

QString BrowseDialog(const QString& Title, int Flag) {
    Q_UNUSED(Flag);
    return QDir::toNativeSeparators(tulvar::ui::chooseFolder(QApplication::activeWindow(), Title, QString()));
}
