#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace tulvar::test {

// `conteudo` written to the file `nome` of folder `pasta`; its path.
inline QString GravaArquivo(const QString& pasta, const QString& nome, const QByteArray& conteudo) {
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
    return f.fileName();
}

} // namespace tulvar::test
