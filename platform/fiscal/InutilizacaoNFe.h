#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The voiding of a range of NF-e numbers never used (`inutNFe` 4.00): the request as it is built
// and signed, and the authority's answer, which the store keeps.

namespace tulvar::fiscal {

struct InutilizacaoNFe {
    int cUF = 0;
    int ano = 0;  // the layout's two digits of the year
    QString cnpj; // the issuer's; only its digits are sent
    int modelo = 55;
    int serie = 1;
    qint64 nNFIni = 0;
    qint64 nNFFin = 0;
    QString justificativa; // 15 to 255 characters
    int tpAmb = 2;
};

// "ID" + cUF + year + CNPJ + model + series(3) + first(9) + last(9).
QString IdInutilizacao(const InutilizacaoNFe& i);

// The `inutNFe` element, checked against its schema and signed on `infInut`.
DocumentoXml AssinaInutilizacao(const InutilizacaoNFe& i, const CertificadoA1& certificado);

// The answer: code 102 grants the range; `retorno` is the answer's `retInutNFe` as received and
// `procInut` the signed request with it (`procInutNFe`), once granted.
struct RetornoInutilizacao {
    int cStat = 0;
    QString xMotivo;
    QString protocolo;
    QDateTime dhRecbto;
    QByteArray retorno;
    QByteArray procInut;
    bool homologada() const { return cStat == 102; }
};

} // namespace tulvar::fiscal
