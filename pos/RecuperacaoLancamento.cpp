/*
 * Keeps the documents whose sale could not be booked in one text file per station, each as a JSON
 * object on its own line. Writing only appends, and reading rebuilds the list from the same keys,
 * so a key renamed on one side must be renamed on the other.
 */
#include "pos/RecuperacaoLancamento.h"

#include "platform/core/Failure.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tulvar::pos {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

QString ArquivoRecuperacao(const QString& pasta, const QString& estacao) {
    return QDir(pasta).filePath(S("Recuperacao/DocumentosNaoLancados_") + estacao + S(".jsonl"));
}

void GravaDocumentoPendente(const QString& pasta, const TDocumentoPendente& d) {
    const QString nome = ArquivoRecuperacao(pasta, d.estacao);
    // QFile doesn't create folders, so the path has to exist before the open. A folder that can't
    // be made shows up as a failed open below.
    QDir().mkpath(QFileInfo(nome).absolutePath());
    const QJsonObject o{{S("momento"), d.momento.toString(Qt::ISODate)},
                        {S("estacao"), d.estacao},
                        {S("np"), d.np},
                        {S("chave"), d.chave},
                        {S("numero"), d.numero},
                        {S("protocolo"), d.protocolo},
                        {S("xml"), d.xml},
                        {S("erro"), d.erro}};
    QFile f(nome);
    // Compact JSON escapes line breaks inside strings, so an XML of many lines still takes one
    // line of the file.
    const QByteArray linha = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    // A short write counts as a failure, just like a failed open or flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(linha) != linha.size() || !f.flush())
        throw Failure(S("Não foi possível gravar o arquivo de recuperação ") + nome + S(": ") +
                      f.errorString());
    f.close();
}

QList<TDocumentoPendente> DocumentosPendentes(const QString& pasta, const QString& estacao) {
    QList<TDocumentoPendente> r;
    QFile f(ArquivoRecuperacao(pasta, estacao));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        // A blank or unparsable line gives an empty object and is skipped, so it doesn't hide the
        // documents after it.
        if (o.isEmpty())
            continue;
        // The values fill TDocumentoPendente by position and must keep the order of its fields. A
        // missing key becomes an empty string.
        r.append({QDateTime::fromString(o.value(S("momento")).toString(), Qt::ISODate),
                  o.value(S("estacao")).toString(), o.value(S("np")).toString(),
                  o.value(S("chave")).toString(), o.value(S("numero")).toString(),
                  o.value(S("protocolo")).toString(), o.value(S("xml")).toString(),
                  o.value(S("erro")).toString()});
    }
    return r;
}

} // namespace tulvar::pos
