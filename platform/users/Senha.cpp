/*
 * Turns passwords into self-describing salted hash texts and checks a typed password against a
 * stored text. A check takes the iteration count, salt and hash size from the stored text, so
 * hashes made with other counts still verify. A failure inside OpenSSL is thrown as
 * std::runtime_error, while a malformed hash text simply does not match.
 */
#include "platform/users/Senha.h"

#include <QByteArray>
#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace tulvar::users {

namespace {

// Raising this makes ConfereSenha set refazer for hashes with fewer iterations once their password
// matches: a stored 100000 is below 210000 and is redone, a stored 210000 is not.
constexpr int kIteracoes = 210000;
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;
const QLatin1String kPrefixo("pbkdf2-sha256$");

QByteArray Deriva(const QByteArray& senha, const QByteArray& sal, int iteracoes, int tamanho) {
    QByteArray saida(tamanho, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), int(senha.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), int(sal.size()), iteracoes,
                          EVP_sha256(), tamanho, reinterpret_cast<unsigned char*>(saida.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return saida;
}

bool IguaisTempoConstante(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

bool EhHashSenha(const QString& armazenada) {
    return armazenada.startsWith(kPrefixo);
}

QString HashSenha(const QString& senha) {
    QByteArray sal(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kTamanhoSal) != 1)
        throw std::runtime_error("sem bytes aleatórios para o sal da senha");
    const QByteArray hash = Deriva(senha.toUtf8(), sal, kIteracoes, kTamanhoHash);
    return kPrefixo + QString::number(kIteracoes) + QLatin1Char('$') + QString::fromLatin1(sal.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

ConferenciaSenha ConfereSenha(const QString& senha, const QString& armazenada) {
    ConferenciaSenha r;
    if (!EhHashSenha(armazenada)) {
        r.confere = !armazenada.isEmpty() && IguaisTempoConstante(senha.toUtf8(), armazenada.toUtf8());
        r.refazer = r.confere;
        return r;
    }
    // Without the 14-character prefix the text reads iterations, salt, hash. Base64 has no '$', so
    // a well-formed text splits into exactly three parts.
    const QStringList partes = armazenada.mid(kPrefixo.size()).split(QLatin1Char('$'));
    if (partes.size() != 3)
        return r;
    bool ok = false;
    const int iteracoes = partes[0].toInt(&ok);
    if (!ok || iteracoes < 1)
        return r;
    const QByteArray sal = QByteArray::fromBase64(partes[1].toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes[2].toLatin1());
    if (sal.isEmpty() || esperado.isEmpty())
        return r;
    // Deriving as many bytes as the stored hash holds keeps the two sizes equal for the
    // comparison.
    r.confere = IguaisTempoConstante(Deriva(senha.toUtf8(), sal, iteracoes, int(esperado.size())), esperado);
    r.refazer = r.confere && iteracoes < kIteracoes;
    return r;
}

} // namespace tulvar::users
