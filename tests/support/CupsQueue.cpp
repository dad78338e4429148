/*
 * Builds a throw-away CUPS installation inside a temporary folder, runs its scheduler as a child
 * process and reads back what a small shell backend wrote. The constructor does all the work
 * through start(), which goes from checks to files, scheduler, environment and queue, and stops at
 * the first failure with the reason in why_. From then on the CUPS_SERVER variable of the whole
 * process leads CUPS clients to the private socket. The destructor ends the scheduler and puts
 * that variable back.
 */
#include "tests/support/CupsQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tulvar::test {

namespace {
bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions perms) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return QFile::setPermissions(path, perms);
}
// Given to findExecutable as the only folders to search for cupsd and lpadmin, since /usr/sbin is
// often not in PATH; lp is looked up through PATH.
const QStringList kSbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")};
const QString kCupsExec = QStringLiteral("/usr/lib/cups/daemon/cups-exec");
} // namespace

// The old CUPS_SERVER is read before start() can change it. A failed start() throws nothing: the
// scheduler, which may already be running when lpadmin fails, is killed and why_ stays set.
CupsQueue::CupsQueue(const QString& queueName) : queue_(queueName), previousServer_(qgetenv("CUPS_SERVER")) {
    if (!start())
        cupsd_.kill();
}

// Each return of false sets why_ first, because available() looks at nothing else.
bool CupsQueue::start() {
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), kSbin);
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), kSbin);
    if (cupsd.isEmpty() || lpadmin.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty() || !QFileInfo::exists(kCupsExec)) {
        why_ = QStringLiteral("CUPS (cupsd, lpadmin, lp) is not installed");
        return false;
    }
#ifdef Q_OS_UNIX
    if (geteuid() != 0) {
        why_ = QStringLiteral("a private CUPS scheduler needs root");
        return false;
    }
#else
    why_ = QStringLiteral("CUPS is a Unix printing system");
    return false;
#endif
    const QDir d(dir_.path());
    for (const char* sub : {"etc", "etc/ppd", "spool", "tmp", "cache", "state", "log", "out", "bin",
                            "bin/backend", "bin/daemon"})
        d.mkpath(QString::fromLatin1(sub));
    // The scheduler checks its programs' folders; the jobs' user must reach the output folder.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    for (const char* sub : {"", "bin", "bin/backend", "bin/daemon"})
        QFile::setPermissions(d.filePath(QString::fromLatin1(sub)), open);
    QFile::setPermissions(d.filePath(QStringLiteral("out")), open | QFile::WriteGroup | QFile::WriteOther);
    QFile::setPermissions(d.filePath(QStringLiteral("tmp")), open | QFile::WriteGroup | QFile::WriteOther);
    // Reaches the backend as the URI "tulvarfile:" plus this path; the script strips the scheme
    // again, so tulvarfile:/tmp/x/out/saida.prn appends to /tmp/x/out/saida.prn.
    out_ = d.filePath(QStringLiteral("out/saida.prn"));
    const QString sock = d.filePath(QStringLiteral("cups.sock"));
    const QByteArray root = dir_.path().toLocal8Bit();
    bool ok = writeFile(d.filePath(QStringLiteral("etc/cupsd.conf")),
                        "Listen " + sock.toLocal8Bit() +
                            "\nLogLevel warn\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
                        QFile::ReadOwner | QFile::WriteOwner);
    // Everything the scheduler writes is kept under the temporary folder; only DataDir is the
    // system's. ServerBin points to the private bin, which is why the backend and cups-exec must
    // be found there.
    ok = ok && writeFile(d.filePath(QStringLiteral("etc/cups-files.conf")),
                         "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nTempDir " + root +
                             "/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nErrorLog " +
                             root + "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                             "/log/page_log\nServerBin " + root +
                             "/bin\nDataDir /usr/share/cups\nSystemGroup root\n",
                         QFile::ReadOwner | QFile::WriteOwner);
    // The queue's device: a backend that appends each job to the output file as it came.
    ok = ok &&
         writeFile(d.filePath(QStringLiteral("bin/backend/tulvarfile")),
                   "#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct tulvarfile \"Unknown\" \"Tulvar\"'; exit 0; }\n"
                   "out=\"${DEVICE_URI#tulvarfile:}\"\n"
                   "if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n",
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ok = ok && QFile::link(kCupsExec, d.filePath(QStringLiteral("bin/daemon/cups-exec")));
    if (!ok) {
        why_ = QStringLiteral("cannot write the CUPS set-up");
        return false;
    }
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    // With -f the scheduler stays in the foreground, so the process held in cupsd_ is the daemon
    // itself and terminate() or kill() reaches it.
    cupsd_.start(cupsd,
                 {QStringLiteral("-f"), QStringLiteral("-c"), d.filePath(QStringLiteral("etc/cupsd.conf")),
                  QStringLiteral("-s"), d.filePath(QStringLiteral("etc/cups-files.conf"))});
    QElapsedTimer t;
    t.start();
    // The socket file appearing is the sign that clients can connect; it is looked for every 50
    // ms, for up to 15 seconds.
    while (!QFileInfo::exists(sock) && t.elapsed() < 15000 && cupsd_.state() != QProcess::NotRunning)
        QThread::msleep(50);
    if (!QFileInfo::exists(sock)) {
        why_ =
            QStringLiteral("the CUPS scheduler did not start: ") + QString::fromLocal8Bit(cupsd_.readAll());
        return false;
    }
    // Must come before lpadmin starts, which inherits the variable and would otherwise talk to the
    // system's scheduler.
    qputenv("CUPS_SERVER", sock.toLocal8Bit());
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    // Placed after -p, -E enables the queue and makes it accept jobs.
    admin.start(lpadmin, {QStringLiteral("-p"), queue_, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("tulvarfile:") + out_});
    if (!admin.waitForFinished(30000) || admin.exitCode() != 0) {
        why_ = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(admin.readAll());
        return false;
    }
    return true;
}

QByteArray CupsQueue::delivered(qsizetype expectedSize, int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    // A missing file counts as size 0. The backend appends, so sizes add up over jobs: after two
    // of 500 bytes, wait for 1000. On timeout whatever has arrived is still returned.
    while (QFileInfo(out_).size() < expectedSize && t.elapsed() < timeoutMs)
        QThread::msleep(100);
    QThread::msleep(200); // a longer delivery than expected shows as a mismatch, not a cut
    QFile f(out_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CupsQueue::~CupsQueue() {
    // The scheduler has to be gone before the members are destroyed, as dir_ then removes the
    // folder it works in.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    if (previousServer_.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", previousServer_);
}

} // namespace tulvar::test
