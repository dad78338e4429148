/*
 * Carries both ends of a conversation between a test and a copy of its own executable. The test
 * first calls `PreparaPastaPrograma`, then `ExecutaInstancia`, usually with the arguments from
 * `ArgumentosBanco`; the child writes lines with `RelataInstancia`, and the parent splits them
 * into `relatos` once the process is over.
 */
#include "tests/support/InstanciaPrograma.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <cstdio>

#include <unistd.h>

namespace tulvar::test {

void RelataInstancia(const QString& tipo, const QString& texto) {
    QString t = texto;
    // Backslashes go first; done later, this would double the ones just put in for the line
    // breaks. `tipo` is not escaped, so it must hold no tab or line break.
    t.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s\t%s\n", tipo.toUtf8().constData(), t.toUtf8().constData());
    // Standard output to a pipe is buffered in blocks; flushing lets a report survive a later
    // crash or kill.
    std::fflush(stdout);
}

QStringList ExecucaoInstancia::tipos() const {
    QStringList r;
    for (const auto& [t, x] : relatos)
        r << t;
    return r;
}

QString ExecucaoInstancia::texto(const QString& tipo) const {
    for (const auto& [t, x] : relatos)
        if (t == tipo)
            return x;
    return QString();
}

QString ExecucaoInstancia::descricao() const {
    QString d = QStringLiteral("exit %1 (%2)\n")
                    .arg(codigo)
                    .arg(status == QProcess::NormalExit ? QStringLiteral("normal") : QStringLiteral("crash"));
    for (const auto& [t, x] : relatos)
        d += t + u' ' + x + u'\n';
    return d + erros;
}

bool PreparaPastaPrograma(const QTemporaryDir& pasta) {
    const QByteArray origem = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QString destino = pasta.filePath(QStringLiteral("tulvar"));
    // A hard link works only within one file system; otherwise the executable is copied. Neither
    // replaces an existing file, so a second call on the same folder returns false.
    if (::link(origem.constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    return QFile::copy(QCoreApplication::applicationFilePath(), destino) &&
           QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ExecucaoInstancia ExecutaInstancia(const char* papel, const QString& valor, const QStringList& argumentos,
                                   const QTemporaryDir& pasta) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(papel), valor);
    env.insert(QStringLiteral("ESTACAO"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TULVAR_ENV_FILE"), pasta.filePath(QStringLiteral("environment")));
    env.insert(QStringLiteral("TULVAR_KEY_FILE"), pasta.filePath(QStringLiteral("chave")));
    p.setProcessEnvironment(env);
    // QProcess supplies the program's name itself, so the first argument is dropped.
    p.start(pasta.filePath(QStringLiteral("tulvar")), argumentos.mid(1));
    ExecucaoInstancia e;
    // The defaults stay, so `bem()` is false and `descricao()` begins "exit -1 (crash)".
    if (!p.waitForStarted(30000))
        return e;
    // Waits up to eight minutes. After a kill `terminou` remains false, and the second wait lets
    // the process end before its code and output are read.
    e.terminou = p.waitForFinished(480000);
    if (!e.terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    e.codigo = p.exitCode();
    e.status = p.exitStatus();
    e.erros = QString::fromLocal8Bit(p.readAllStandardError());
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first tab separates, so the text may hold others. A line without any tab
        // becomes a kind with empty text.
        QString texto = l.section(u'\t', 1);
        texto.replace(QStringLiteral("\\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("\\r"), QStringLiteral("\r"))
            .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        e.relatos.append({l.section(u'\t', 0, 0), texto});
    }
    if (!e.bem())
        std::fprintf(stderr, "%s\n", e.descricao().toLocal8Bit().constData());
    return e;
}

QStringList ArgumentosBanco(const TestDatabase& db) {
    const auto s = db.settings();
    return {QStringLiteral("tulvar"),
            QStringLiteral("-ip"),
            s.host,
            QStringLiteral("-bd"),
            s.database,
            QStringLiteral("-pt"),
            QString::number(s.port),
            QStringLiteral("-ub"),
            s.user};
}

} // namespace tulvar::test
