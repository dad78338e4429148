/*
 * Builds the QR code text of an NFC-e and places it in the note's XML. Both QR functions assemble
 * the parameter string first, ending in the CSC number, then hash that same string and append the
 * result, all behind the normalised address. The insertion step takes the finished text from its
 * caller and computes nothing itself.
 */
#include "platform/fiscal/NFCe.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Formato.h"

#include <QCryptographicHash>

namespace tulvar::fiscal {

namespace {

// Ends the address so that the parameters can follow directly: "url" and "url?" both become
// "url?p=", and one that already holds "?p=" is only trimmed.
QString Base(const QString& url) {
    QString u = url.trimmed();
    if (!u.contains(QLatin1String("?p=")))
        u += u.contains(u'?') ? QStringLiteral("p=") : QStringLiteral("?p=");
    return u;
}

QString IdToken(const CscNFCe& csc) {
    const QString d = SoDigitos(csc.id);
    if (d.isEmpty() || csc.valor.trimmed().isEmpty())
        throw Failure(
            QStringLiteral("O código de segurança do contribuinte (CSC) da NFC-e não está configurado."));
    // Going through a number drops the leading zeros, so "000001" goes out as "1".
    return QString::number(d.toLongLong());
}

QString Hash(const QString& parametros, const CscNFCe& csc) {
    return QString::fromLatin1(
               QCryptographicHash::hash((parametros + csc.valor.trimmed()).toUtf8(), QCryptographicHash::Sha1)
                   .toHex())
        .toUpper();
}

} // namespace

QString QrCodeNFCe(const QString& url, const QString& chave, int tpAmb, const CscNFCe& csc) {
    const QString p = chave + QStringLiteral("|2|") + QString::number(tpAmb) + u'|' + IdToken(csc);
    return Base(url) + p + u'|' + Hash(p, csc);
}

QString QrCodeNFCeOffline(const QString& url, const QString& chave, int tpAmb, const QDateTime& dhEmi,
                          const Decimal& vNF, const QString& digestValue, const CscNFCe& csc) {
    // The digest is hexed as text, not decoded from Base64 first: "Ab=" gives "41623d".
    const QString p = chave + QStringLiteral("|2|") + QString::number(tpAmb) + u'|' +
                      dhEmi.toString(QStringLiteral("dd")) + u'|' + DecimalFiscal(vNF, 2) + u'|' +
                      QString::fromLatin1(digestValue.toLatin1().toHex()) + u'|' + IdToken(csc);
    return Base(url) + p + u'|' + Hash(p, csc);
}

void InsereSuplementoNFCe(DocumentoXml& doc, const QString& qrCode, const QString& urlChave) {
    xmlNodePtr raiz = doc.raiz();
    xmlNodePtr inf = Primeiro(raiz, "infNFe");
    if (!inf)
        throw Failure(QStringLiteral("O documento não tem infNFe."));
    // The new node shares the root's namespace. An infNFeSupl already present is not looked for,
    // so call this once per document.
    xmlNodePtr supl =
        xmlNewDocNode(doc.doc(), raiz->ns, reinterpret_cast<const xmlChar*>("infNFeSupl"), nullptr);
    xmlAddNextSibling(inf, supl);
    Filho(supl, "qrCode", qrCode);
    Filho(supl, "urlChave", urlChave.trimmed());
}

} // namespace tulvar::fiscal
