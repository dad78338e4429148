#pragma once

// The pieces of the fake authority's answers that every service writes alike: a plain element, the
// authority's clock and a document's protocol, so that the NF-e, CT-e and distribution fakes answer
// in one form.

#include "platform/fiscal/Formato.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tulvar::test::resposta_sefaz {

inline QByteArray E(const char* nome, const QString& valor) {
    const QByteArray n(nome);
    return "<" + n + ">" + valor.toHtmlEscaped().toUtf8() + "</" + n + ">";
}

// The authority answers in Brasília's time, whatever the machine's zone.
inline QByteArray Agora() {
    return fiscal::DataHoraFiscal(QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600)).toUtf8();
}

// `documento` "NFe" or "CTe": protNFe/chNFe or protCTe/chCTe; no nProt or digVal when empty.
inline QByteArray Prot(const char* documento, const QString& verAplic, const QString& tpAmb,
                       const QString& chave, const QString& nProt, const QString& digVal, int cStat,
                       const QString& xMotivo) {
    const QByteArray d(documento), ch = "ch" + d;
    QByteArray r = "<prot" + d + " versao=\"4.00\"><infProt>" + E("tpAmb", tpAmb) + E("verAplic", verAplic) +
                   E(ch.constData(), chave) + "<dhRecbto>" + Agora() + "</dhRecbto>";
    if (!nProt.isEmpty())
        r += E("nProt", nProt);
    if (!digVal.isEmpty())
        r += E("digVal", digVal);
    return r + E("cStat", QString::number(cStat)) + E("xMotivo", xMotivo) + "</infProt></prot" + d + ">";
}

} // namespace tulvar::test::resposta_sefaz
