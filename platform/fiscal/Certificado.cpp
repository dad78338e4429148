/*
 * Opens PKCS#12 files with OpenSSL, reads the certificate's identity and validity, and finds a
 * station's certificate by serial number. RepositorioCertificados gathers the candidate paths in
 * `arquivos`, and `lista` and `porSerie` pass each readable file to CertificadoA1::abre, where a
 * FalhaCertificado means that the file is skipped. An opened certificate keeps its key and X509 in
 * a shared Dados, so copies are cheap and refer to the same OpenSSL objects. The getters
 * dereference that Dados without a check, so an object must come from `abre` before it is used.
 */
#include "platform/fiscal/Certificado.h"

#include "platform/core/Segredo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <functional>
#include <mutex>

namespace tulvar::fiscal {

// Owns both OpenSSL objects and frees them when the last CertificadoA1 sharing them goes. The free
// functions accept null, so a partly filled Dados can be destroyed.
struct CertificadoA1::Dados {
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    QString origem;
    ~Dados() {
        EVP_PKEY_free(chave);
        X509_free(cert);
    }
};

namespace {

// Many A1 files still use the old RC2/3DES encryption, which OpenSSL 3 opens only with its
// legacy provider. Loaded once and unloaded at the end of the run: left to OpenSSL's own exit
// handler, the legacy provider's library context is never freed.
OSSL_PROVIDER* provedorLegado = nullptr;
OSSL_PROVIDER* provedorPadrao = nullptr;

// Loading a provider explicitly turns off OpenSSL's automatic fallback to the default one, so
// "default" is loaded as well; with "legacy" alone, the ordinary algorithms would stop being
// available to the process.
void CarregaLegado() {
    static std::once_flag once;
    std::call_once(once, [] {
        provedorLegado = OSSL_PROVIDER_load(nullptr, "legacy");
        provedorPadrao = OSSL_PROVIDER_load(nullptr, "default");
        std::atexit([] {
            if (provedorPadrao)
                OSSL_PROVIDER_unload(provedorPadrao);
            if (provedorLegado)
                OSSL_PROVIDER_unload(provedorLegado);
        });
    });
}

// Certificate times are in UTC and are returned in local time. Struct tm counts years from 1900
// and months from 0, so 126 and 0 mean January 2026. The null test matters because ASN1_TIME_to_tm
// would fill in the current time for a null pointer.
QDateTime Momento(const ASN1_TIME* t) {
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                     QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC)
        .toLocalTime();
}

// Runs an OpenSSL writer on a memory buffer; a result other than 1 gives an empty array. The bytes
// are copied before BIO_free, since `p` points into the buffer.
QByteArray Bio(const std::function<int(BIO*)>& escreve) {
    BIO* b = BIO_new(BIO_s_mem());
    QByteArray r;
    if (escreve(b) == 1) {
        char* p = nullptr;
        const long n = BIO_get_mem_data(b, &p);
        r = QByteArray(p, int(n));
    }
    BIO_free(b);
    return r;
}

// Converts the string from its ASN.1 encoding to UTF-8; a failed conversion gives an empty text.
// OpenSSL allocates `u`, so it is released once copied.
QString TextoAsn1(const ASN1_STRING* s) {
    unsigned char* u = nullptr;
    const int n = ASN1_STRING_to_UTF8(&u, s);
    if (n < 0)
        return {};
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(u), n);
    OPENSSL_free(u);
    return r;
}

} // namespace

CertificadoA1 CertificadoA1::abre(const QByteArray& pkcs12, const QString& senha, const QString& origem) {
    // Returns -1 when the bytes are not PKCS#12, 0 when they do not open and 1 on success.
    // d2i_PKCS12 advances its pointer, so `p` is set again on each attempt. The extra chain
    // certificates in `ca` are not kept.
    auto tenta = [&](EVP_PKEY** k, X509** c) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pkcs12.constData());
        PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(pkcs12.size()));
        if (!p12)
            return -1;
        const QByteArray s = senha.toUtf8();
        STACK_OF(X509)* ca = nullptr;
        const int ok = PKCS12_parse(p12, s.constData(), k, c, &ca);
        sk_X509_pop_free(ca, X509_free);
        PKCS12_free(p12);
        return ok == 1 ? 1 : 0;
    };
    const QString nome = origem.isEmpty() ? QStringLiteral("certificado") : QFileInfo(origem).fileName();
    EVP_PKEY* k = nullptr;
    X509* c = nullptr;
    int r = tenta(&k, &c);
    // A wrong password and an old cipher both give 0, so the legacy provider is loaded and the
    // file tried once more. Files that open at the first attempt never load it.
    if (r == 0) {
        ERR_clear_error();
        CarregaLegado();
        r = tenta(&k, &c);
    }
    // Failed attempts leave entries in the thread's OpenSSL error queue, where a later, unrelated
    // call could take them for its own.
    ERR_clear_error();
    if (r < 0)
        throw FalhaCertificado(QStringLiteral("O arquivo %1 não é um certificado A1 (PKCS#12).").arg(nome));
    // A file that opens but lacks the key or the certificate also ends here, and whichever of the
    // two was read is freed.
    if (r == 0 || !k || !c) {
        EVP_PKEY_free(k);
        X509_free(c);
        throw FalhaCertificado(QStringLiteral("A senha do certificado %1 não confere.").arg(nome));
    }
    CertificadoA1 a;
    a.d_ = std::make_shared<Dados>();
    // From here Dados owns both pointers, so they must not be freed by hand.
    a.d_->chave = k;
    a.d_->cert = c;
    a.d_->origem = origem;
    return a;
}

QString CertificadoA1::titular() const {
    X509_NAME* n = X509_get_subject_name(d_->cert);
    const int i = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
    return i < 0 ? QString() : TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, i)));
}

QString CertificadoA1::emissor() const {
    X509_NAME* n = X509_get_issuer_name(d_->cert);
    const int i = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
    return i < 0 ? QString() : TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, i)));
}

// BN_bn2hex writes whole bytes, so serial 2571 gives "0A0B" with its leading zero. porSerie
// compares this exact text.
QString CertificadoA1::serie() const {
    BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(d_->cert), nullptr);
    char* hex = BN_bn2hex(bn);
    const QString r = QString::fromLatin1(hex).toUpper();
    OPENSSL_free(hex);
    BN_free(bn);
    return r;
}

namespace {

// Looks first for the otherName entry with the CNPJ's identifier and stops at the first one that
// yields text. Failing that, it takes what follows the last colon of the common name: "LOJA
// EXEMPLO:12.345.678/0001-95" ends as "12345678000195". Only digits are returned, and the result
// is empty when neither source has them; the length is not checked.
QString CnpjDe(X509* cert) {
    auto* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    QString r;
    if (nomes) {
        ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
        for (int i = 0; i < sk_GENERAL_NAME_num(nomes) && r.isEmpty(); ++i) {
            const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
            if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, oid) != 0)
                continue;
            const ASN1_TYPE* v = g->d.otherName->value;
            if (v->type == V_ASN1_UTF8STRING || v->type == V_ASN1_OCTET_STRING ||
                v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_IA5STRING)
                r = TextoAsn1(reinterpret_cast<const ASN1_STRING*>(v->value.asn1_string));
        }
        ASN1_OBJECT_free(oid);
        GENERAL_NAMES_free(nomes);
    }
    if (r.isEmpty()) {
        X509_NAME* n = X509_get_subject_name(cert);
        const int i = X509_NAME_get_index_by_NID(n, NID_commonName, -1);
        const QString t = i < 0 ? QString() : TextoAsn1(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(n, i)));
        const qsizetype p = t.lastIndexOf(u':');
        if (p >= 0)
            r = t.mid(p + 1);
    }
    QString digitos;
    for (const QChar ch : r)
        if (ch.isDigit())
            digitos += ch;
    return digitos;
}

} // namespace

QString CertificadoA1::cnpj() const {
    return CnpjDe(d_->cert);
}

// The certificate is parsed only for this call; bytes that are not DER give an empty text, not an
// exception.
QString CnpjDoCertificado(const QByteArray& der) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* c = d2i_X509(nullptr, &p, long(der.size()));
    if (!c)
        return {};
    const QString r = CnpjDe(c);
    X509_free(c);
    return r;
}

QDateTime CertificadoA1::validoDe() const {
    return Momento(X509_get0_notBefore(d_->cert));
}

QDateTime CertificadoA1::validoAte() const {
    return Momento(X509_get0_notAfter(d_->cert));
}

QString CertificadoA1::origem() const {
    return d_->origem;
}

// With a null `p`, i2d_X509 allocates the buffer itself, and it has to be released after the copy.
QByteArray CertificadoA1::certificadoDer() const {
    unsigned char* p = nullptr;
    const int n = i2d_X509(d_->cert, &p);
    QByteArray r(reinterpret_cast<const char*>(p), n);
    OPENSSL_free(p);
    return r;
}

QByteArray CertificadoA1::certificadoPem() const {
    return Bio([this](BIO* b) { return PEM_write_bio_X509(b, d_->cert); });
}

QByteArray CertificadoA1::chavePem() const {
    return Bio([this](BIO* b) {
        // The null cipher and password arguments make this an unencrypted PEM.
        return PEM_write_bio_PrivateKey(b, d_->chave, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

// The pointer is borrowed: it stays valid only while some copy of this certificate exists, and the
// caller must not free it.
void* CertificadoA1::chaveOpenSsl() const {
    return d_->chave;
}

void* CertificadoA1::x509OpenSsl() const {
    return d_->cert;
}

RepositorioCertificados::RepositorioCertificados(const QString& pasta, const QString& arquivo)
    : pasta_(pasta), arquivo_(arquivo.trimmed()) {}

QString RepositorioCertificados::pastaPadrao() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tulvar/certificados");
}

// The configured file comes first, then the folder's files by name. Comparing absolute paths keeps
// that file from appearing twice when it also lies in the folder.
QStringList RepositorioCertificados::arquivos() const {
    QStringList r;
    if (!arquivo_.isEmpty() && QFileInfo::exists(arquivo_))
        r << QFileInfo(arquivo_).absoluteFilePath();
    if (!pasta_.isEmpty()) {
        const QDir d(pasta_);
        for (const QFileInfo& f : d.entryInfoList({QStringLiteral("*.pfx"), QStringLiteral("*.p12"),
                                                   QStringLiteral("*.PFX"), QStringLiteral("*.P12")},
                                                  QDir::Files, QDir::Name))
            if (!r.contains(f.absoluteFilePath()))
                r << f.absoluteFilePath();
    }
    return r;
}

QList<CertificadoA1> RepositorioCertificados::lista(const QString& senha) const {
    QList<CertificadoA1> r;
    for (const QString& a : arquivos()) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        try {
            r << CertificadoA1::abre(f.readAll(), senha, a);
        } catch (const FalhaCertificado&) {
            // A file of another password or not a certificate is not offered.
        }
    }
    return r;
}

CertificadoA1 RepositorioCertificados::porSerie(const QString& serie, const QString& senha) const {
    // Brings the typed serial to the form `serie` returns, so " 0a0b " finds "0A0B".
    const QString procurada = serie.trimmed().toUpper();
    if (procurada.isEmpty())
        throw FalhaCertificado(QStringLiteral("Nenhum certificado digital foi escolhido nos parâmetros."));
    bool algumArquivo = false;
    for (const QString& a : arquivos()) {
        QFile f(a);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Set once a file can be read, even if it does not open with the password; this separates
        // the two messages at the end.
        algumArquivo = true;
        try {
            CertificadoA1 c = CertificadoA1::abre(f.readAll(), senha, a);
            if (c.serie() == procurada)
                return c;
        } catch (const FalhaCertificado&) {
        }
    }
    throw FalhaCertificado(
        algumArquivo ? QStringLiteral("O certificado digital de número de série %1 não foi encontrado "
                                      "ou a sua senha não confere.")
                           .arg(procurada)
                     : QStringLiteral("Nenhum certificado digital está instalado nesta estação."));
}

// A secret that cannot be revealed throws here, so the caller does not go on to report it as a
// password that does not match.
QString SenhaCertificado(const QString& armazenada) {
    const auto s = RevelaSegredo(armazenada);
    if (!s)
        throw FalhaCertificado(
            QStringLiteral("A senha do certificado digital não pôde ser lida nesta instalação."));
    return *s;
}

} // namespace tulvar::fiscal
