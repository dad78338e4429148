/*
 * Builds the address text for the map page and turns it into a local file URL with one query
 * value.
 */
#include "parties/MapaCliente.h"

#include <QDir>

namespace {
const QString kPagina = QStringLiteral("GoogleMaps.html");
const QString kPrefixo = QStringLiteral("GoogleMaps.html?Address=");
} // namespace

QString RuaMapa(const QString& endereco, const QString& numero) {
    return endereco.trimmed() + u',' + numero.trimmed();
}

QString TextoEnderecoMapa(const QString& cidade, const QString& uf, const QString& rua) {
    QString t = kPrefixo;
    if (!cidade.isEmpty())
        t += cidade;
    if (!uf.isEmpty())
        t += u',' + uf;
    if (!rua.isEmpty())
        t += u',' + rua;
    // The prefix has no blank, so it survives the replacement and UrlMapa can still recognise it.
    // "Rua A,10" becomes "Rua%A,10".
    return t.replace(u' ', u'%');
}

QUrl UrlMapa(const QString& pastaPrograma, const QString& texto) {
    QUrl url = QUrl::fromLocalFile(QDir(pastaPrograma).filePath(kPagina));
    // Text without the prefix is taken whole as the address. Encoding turns each "%" into "%25",
    // so the page gets the "%" back after decoding.
    const QString valor = texto.startsWith(kPrefixo) ? texto.mid(kPrefixo.size()) : texto;
    url.setQuery(QStringLiteral("Address=") + QString::fromLatin1(QUrl::toPercentEncoding(valor)),
                 QUrl::StrictMode);
    return url;
}

bool EnderecoMapaCompleto(const QString& uf, const QString& cidade) {
    return !uf.trimmed().isEmpty() && !cidade.trimmed().isEmpty();
}
