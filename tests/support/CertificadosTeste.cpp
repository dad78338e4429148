/*
 * Issues throwaway X.509 certificates for tests with OpenSSL: a self-signed authority, a server
 * certificate under it, and company certificates packed as PKCS#12. cria makes the first two and
 * writes them with their keys as PEM; A1 later reads the authority's pair back from those paths,
 * so cria has to run first and its files must still be there. Certificado builds an unsigned body,
 * Extensao adds to it, and X509_sign comes last because the signature covers the extensions. A
 * failure to build an extension or to read or write a file surfaces as std::runtime_error.
 */
#include "tests/support/CertificadosTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

namespace tulvar::test {

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// `valor` is in OpenSSL's extension configuration syntax, such as "critical,CA:TRUE". Call this
// before X509_sign: an extension added later would not be covered by the signature.
void Extensao(X509* cert, X509* emissor, int nid, const char* valor) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
    if (!ext)
        throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// Valid from an hour ago for `dias` days, or from two years before `ate` until it.
Cert Certificado(EVP_PKEY* chave, const char* nome, X509* emissor, long serie, long dias = 30,
                 const QDateTime& ate = {}) {
    Cert c(X509_new(), &X509_free);
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serie);
    if (ate.isValid()) {
        const time_t fim = time_t(ate.toSecsSinceEpoch());
        ASN1_TIME_set(X509_getm_notBefore(c.get()), fim - 2L * 365 * 24 * 3600);
        ASN1_TIME_set(X509_getm_notAfter(c.get()), fim);
    } else {
        // Both offsets count from now, so 30 days gives a span of 30 days and one hour. The hour
        // back keeps the certificate valid for a clock slightly behind this one.
        X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(c.get()), 3600L * 24 * dias);
    }
    X509_set_pubkey(c.get(), chave);
    X509_NAME* n = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(nome), -1, -1,
                               0);
    // Without an issuer the certificate names itself, as a self-signed authority must.
    X509_set_issuer_name(c.get(), emissor ? X509_get_subject_name(emissor) : n);
    return c;
}

// `escreve` must return 1 for success, as the PEM_write_bio functions do. BIO_free accepts null,
// so one branch serves both a failed open and a failed write.
void Grava(const QString& arquivo, const std::function<int(BIO*)>& escreve) {
    BIO* b = BIO_new_file(QFile::encodeName(arquivo).constData(), "w");
    if (!b || escreve(b) != 1) {
        BIO_free(b);
        throw std::runtime_error("cannot write PEM file");
    }
    BIO_free(b);
}

// The caller owns the object returned. The BIO is freed before the null test, so a file that does
// not parse does not leak it.
template <typename T, typename F> T Le(const QString& arquivo, F le) {
    BIO* b = BIO_new_file(QFile::encodeName(arquivo).constData(), "r");
    if (!b)
        throw std::runtime_error("cannot read PEM file");
    T r = le(b);
    BIO_free(b);
    if (!r)
        throw std::runtime_error("cannot read PEM file");
    return r;
}

// The key of the process's n-th A1: RSA keys are slow to make (most of a fiscal test's time), so
// the test command gives the run a folder (TULVAR_TEST_KEYS) where the n-th key is made once, by
// the first program that needs it, and read by the others. Every A1 of one program still has a key
// of its own. Without the folder each is made here.
EVP_PKEY* ChaveA1() {
    static std::atomic<int> proxima{0};
    // The count starts at 0 in each process, so the first A1 of two programs is a1-0.pem in both:
    // which key a certificate gets depends on the order of the calls.
    const int n = proxima++;
    const QByteArray pasta = qgetenv("TULVAR_TEST_KEYS");
    if (pasta.isEmpty() || !QDir(QString::fromLocal8Bit(pasta)).exists())
        return EVP_RSA_gen(2048);
    const QString arquivo = QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("a1-%1.pem").arg(n));
    // This only saves work: two programs may both find no file, and the link below settles whose
    // key stays.
    if (!QFile::exists(arquivo)) {
        PKey nova(EVP_RSA_gen(2048), &EVP_PKEY_free);
        // Written aside and linked in place: a program that made the same key meanwhile keeps its
        // own out, and every program reads the one that won.
        const QString parcial = arquivo + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
        Grava(parcial, [&](BIO* b) {
            return PEM_write_bio_PrivateKey(b, nova.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
        (void)::link(QFile::encodeName(parcial).constData(), QFile::encodeName(arquivo).constData());
        // link gives the finished file a second name and fails if that name is taken, so removing
        // this one leaves either our key or the earlier one under `arquivo`.
        QFile::remove(parcial);
    }
    // Read back even by the program that has just made a key, since another's may have won.
    return Le<EVP_PKEY*>(arquivo,
                         [](BIO* b) { return PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr); });
}

} // namespace

CertificadosTeste CertificadosTeste::cria(const QString& pasta, const QString& nomeServidor) {
    PKey chaveCa(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    PKey chave(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Cert ca = Certificado(chaveCa.get(), "Autoridade de teste", nullptr, 1);
    Extensao(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    Extensao(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    X509_sign(ca.get(), chaveCa.get(), EVP_sha256());
    const QByteArray nome = nomeServidor.toUtf8();
    Cert srv = Certificado(chave.get(), nome.constData(), ca.get(), 2);
    const QByteArray san = "DNS:" + nome + ",IP:127.0.0.1";
    Extensao(srv.get(), ca.get(), NID_subject_alt_name, san.constData());
    Extensao(srv.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    X509_sign(srv.get(), chaveCa.get(), EVP_sha256());

    CertificadosTeste r;
    QDir d(pasta);
    r.ca = d.filePath(QStringLiteral("ca.pem"));
    r.caChave = d.filePath(QStringLiteral("ca.key"));
    r.certificado = d.filePath(QStringLiteral("servidor.pem"));
    r.chave = d.filePath(QStringLiteral("servidor.key"));
    Grava(r.ca, [&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
    // No cipher is given, so the key is stored unencrypted and A1 can read it without a
    // passphrase.
    Grava(r.caChave, [&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, chaveCa.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    Grava(r.certificado, [&](BIO* b) { return PEM_write_bio_X509(b, srv.get()); });
    Grava(r.chave, [&](BIO* b) {
        return PEM_write_bio_PrivateKey(b, chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return r;
}

namespace {

A1Teste A1(const CertificadosTeste& autoridade, const QString& arquivo, const QString& senha,
           const QString& cnpj, long serie, const QString& titular, int diasValidade,
           const QDateTime& validoAte) {
    PKey chaveCa(Le<EVP_PKEY*>(autoridade.caChave,
                               [](BIO* b) { return PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr); }),
                 &EVP_PKEY_free);
    Cert ca(Le<X509*>(autoridade.ca, [](BIO* b) { return PEM_read_bio_X509(b, nullptr, nullptr, nullptr); }),
            &X509_free);
    PKey chave(ChaveA1(), &EVP_PKEY_free);
    const QByteArray nome = (titular + u':' + cnpj).toUtf8();
    Cert c = Certificado(chave.get(), nome.constData(), ca.get(), serie, diasValidade, validoAte);
    const QByteArray san = "otherName:2.16.76.1.3.3;UTF8:" + cnpj.toUtf8();
    Extensao(c.get(), ca.get(), NID_subject_alt_name, san.constData());
    Extensao(c.get(), ca.get(), NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    Extensao(c.get(), ca.get(), NID_ext_key_usage, "clientAuth,emailProtection");
    X509_sign(c.get(), chaveCa.get(), EVP_sha256());
    const QByteArray s = senha.toUtf8();
    // No CA list is passed, so the file holds the company's key and certificate but not the
    // authority's. The zeros select OpenSSL's default algorithms and iteration counts.
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
        PKCS12_create(s.constData(), nome.constData(), chave.get(), c.get(), nullptr, 0, 0, 0, 0, 0),
        &PKCS12_free);
    if (!p12)
        throw std::runtime_error("cannot build PKCS#12");
    BIO* b = BIO_new_file(QFile::encodeName(arquivo).constData(), "wb");
    if (!b || i2d_PKCS12_bio(b, p12.get()) != 1) {
        BIO_free(b);
        throw std::runtime_error("cannot write PKCS#12");
    }
    BIO_free(b);
    // 0x1A2B3C reads "1A2B3C"; there is no zero padding, so 10 would read "A".
    return {arquivo, senha, cnpj, QString::number(serie, 16).toUpper(), titular};
}

} // namespace

A1Teste CriaA1Teste(const CertificadosTeste& autoridade, const QString& arquivo, const QString& senha,
                    const QString& cnpj, long serie, const QString& titular, int diasValidade) {
    // The empty date is invalid, which makes Certificado count `diasValidade` from now.
    return A1(autoridade, arquivo, senha, cnpj, serie, titular, diasValidade, {});
}

A1Teste CriaA1Teste(const CertificadosTeste& autoridade, const QString& arquivo, const QDateTime& validoAte,
                    const QString& senha, long serie) {
    // The 0 days go unused while `validoAte` is valid; an invalid one would fall back to them and
    // give a certificate that ends the moment it is made.
    return A1(autoridade, arquivo, senha, QStringLiteral("11222333000181"), serie,
              QStringLiteral("EMPRESA TESTE LTDA"), 0, validoAte);
}

} // namespace tulvar::test
