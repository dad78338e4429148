/*
 * Stores each cancellation XML as a file in `pasta_`; the three operations reach it through
 * `arquivo`, so the same key leads to the same file.
 */
#include "platform/fiscal/CancelamentosGuardados.h"

#include "platform/core/Failure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tulvar::fiscal {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// A file that is missing and one that cannot be opened both give nullopt.
std::optional<QByteArray> CancelamentosEmPasta::Le(const QString& chave) {
    QFile f(arquivo(chave));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

void CancelamentosEmPasta::Guarda(const QString& chave, const QByteArray& xml) {
    QDir().mkpath(pasta_);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier cancellation intact.
    QSaveFile f(arquivo(chave));
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) < 0 || !f.commit())
        throw Failure(S("O cancelamento do documento %1 não pôde ser guardado em %2.").arg(chave, pasta_));
}

void CancelamentosEmPasta::Remove(const QString& chave) {
    QFile::remove(arquivo(chave));
}

QString CancelamentosEmPasta::arquivo(const QString& chave) const {
    // The key names the file only through its digest: a key is data of the sale.
    return QDir(pasta_).filePath(
        QString::fromLatin1(QCryptographicHash::hash(chave.toUtf8(), QCryptographicHash::Sha256).toHex()) +
        S(".xml"));
}

} // namespace tulvar::fiscal
