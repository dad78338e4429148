#pragma once

// The documents the national distribution hands out, built for the tests: the summary of an NF-e
// issued to the store, the summary of an event on it, the key they carry, and the gzip and base64
// of a `docZip` item. Valid against resNFe_v1.01 and resEvento_v1.01.

#include "tests/support/FakeSefaz.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tulvar::test {

// A valid key of an NF-e (model 55) of the issuer `cnpj` in the state `cUF`, series and number.
QString ChaveDistribuicaoTeste(int cUF, qint64 numero, int serie = 1,
                               const QString& cnpj = QStringLiteral("22333444000190"),
                               const QDate& emissao = QDate(2026, 12, 10));

struct ResumoNFeTeste {
    QString chave;
    QString cnpj = QStringLiteral("22333444000190");
    QString xNome = QStringLiteral("DISTRIBUIDORA NORTE LTDA");
    QString ie = QStringLiteral("123456789012");
    QString dhEmi = QStringLiteral("2026-12-10T09:30:00-03:00");
    int tpNF = 1;
    QString vNF = QStringLiteral("1500.00");
    QString dhRecbto = QStringLiteral("2026-12-10T09:31:00-03:00");
    int cSitNFe = 1;
};
QByteArray XmlResNFe(const ResumoNFeTeste& r);

// `resEvento` of type `tpEvento` (110111: a cancellation) on the key.
QByteArray XmlResEvento(const QString& chave, const QString& tpEvento = QStringLiteral("110111"),
                        const QString& dhEvento = QStringLiteral("2026-12-11T14:00:00-03:00"),
                        const QString& cnpj = QStringLiteral("22333444000190"));

// The item of a document as the fake authority publishes it.
ItemDistribuicaoTeste ItemResNFe(qint64 nsu, const ResumoNFeTeste& r);
ItemDistribuicaoTeste ItemResEvento(qint64 nsu, const QString& chave,
                                    const QString& tpEvento = QStringLiteral("110111"));

// gzip, then base64.
QByteArray GzipBase64(const QByteArray& dados);

} // namespace tulvar::test
