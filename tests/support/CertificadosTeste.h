#pragma once

#include <QDateTime>
#include <QString>

namespace tulvar::test {

// A certificate authority and a server certificate signed by it, made for one test in a folder of
// its own (PEM files). The server certificate names `nomeServidor` and the address 127.0.0.1.
// The authority's key is kept beside them so that more certificates (an A1) can be signed.
struct CertificadosTeste {
    QString ca;          // the authority's certificate: the client's trusted root
    QString caChave;     // the authority's private key
    QString certificado; // the server's certificate
    QString chave;       // the server's private key
    static CertificadosTeste cria(const QString& pasta,
                                  const QString& nomeServidor = QStringLiteral("localhost"));
};

// An A1 certificate of a company (RSA 2048, signed by the test authority) in a PKCS#12 file: the
// subject's name is "titular:cnpj" and the CNPJ is also in the e-CNPJ otherName.
struct A1Teste {
    QString arquivo;
    QString senha;
    QString cnpj;
    QString serie; // upper-case hexadecimal
    QString titular;
};
A1Teste CriaA1Teste(const CertificadosTeste& autoridade, const QString& arquivo,
                    const QString& senha = QStringLiteral("senha-a1"),
                    const QString& cnpj = QStringLiteral("11222333000181"), long serie = 0x1A2B3C,
                    const QString& titular = QStringLiteral("EMPRESA TESTE LTDA"), int diasValidade = 365);
// The same valid until `validoAte` (it may be past), from two years before it.
A1Teste CriaA1Teste(const CertificadosTeste& autoridade, const QString& arquivo, const QDateTime& validoAte,
                    const QString& senha = QStringLiteral("senha-a1"), long serie = 0x1A2B3C);

} // namespace tulvar::test
