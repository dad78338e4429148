#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace tulvar::fiscal {

class FalhaCertificado : public Failure {
public:
    using Failure::Failure;
};

// An A1 certificate opened from its PKCS#12 file: the signer's certificate and its private key.
// The key stays in memory; nothing of it is written or logged.
class CertificadoA1 {
public:
    // Opens the file's bytes with the password; throws FalhaCertificado ("senha" or "arquivo").
    static CertificadoA1 abre(const QByteArray& pkcs12, const QString& senha,
                              const QString& origem = QString());

    QString titular() const; // the subject's common name
    QString emissor() const; // the issuing authority's common name
    QString serie() const;   // serial number in upper-case hexadecimal, as the stations show it
    QString cnpj() const;    // the e-CNPJ's CNPJ (otherName 2.16.76.1.3.3, or the name after ":")
    QDateTime validoDe() const;
    QDateTime validoAte() const;
    QString origem() const; // the file it came from
    bool vencido(const QDateTime& em) const { return em > validoAte() || em < validoDe(); }

    QByteArray certificadoDer() const;
    QByteArray certificadoPem() const;
    // The key in PEM for the TLS client only (in memory, never written).
    QByteArray chavePem() const;
    // The OpenSSL key and certificate (EVP_PKEY*, X509*), for the signer.
    void* chaveOpenSsl() const;
    void* x509OpenSsl() const;

private:
    struct Dados;
    std::shared_ptr<Dados> d_;
};

// The station's certificates: the PKCS#12 files (.pfx, .p12) of a folder of the program's
// configuration, and the one file the fiscal settings name (`certificado_caminho`) when set.
class RepositorioCertificados {
public:
    RepositorioCertificados(const QString& pasta, const QString& arquivoDasConfiguracoes = QString());
    static QString pastaPadrao();

    // The files that hold a certificate.
    QStringList arquivos() const;
    // The certificates that open with the password (the others are left out).
    QList<CertificadoA1> lista(const QString& senha) const;
    // The one of that serial; throws FalhaCertificado when none opens with that serial.
    CertificadoA1 porSerie(const QString& serie, const QString& senha) const;

private:
    QString pasta_;
    QString arquivo_;
};

// The e-CNPJ's CNPJ of a certificate given in DER (the one a signature's KeyInfo carries).
QString CnpjDoCertificado(const QByteArray& der);

// The certificate password as the fiscal settings keep it (`certificado_senha`, protected with
// the installation's key); throws FalhaCertificado when it does not open here.
QString SenhaCertificado(const QString& armazenada);

} // namespace tulvar::fiscal
