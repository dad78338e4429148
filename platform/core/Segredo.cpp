/*
 * Encrypts short texts for storage with AES-256-GCM and decrypts them again, under a key kept in a
 * file of its own. A stored value is a prefix followed by the Base64 of nonce, ciphertext and tag,
 * in that order, and both directions must agree on that layout. Protecting creates the key file
 * when there is none and throws on failure; revealing never creates one and returns nothing on
 * failure. Both get the key through one cache guarded by a mutex.
 */
#include "platform/core/Segredo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tulvar {

namespace {

// Stored values are recognised by this prefix alone. If it changed, values already stored would be
// taken for clear text.
const QLatin1String kPrefixo("tvs1:");
// The key size is the one AES-256 needs, and 12 bytes is OpenSSL's default nonce length for GCM,
// which the calls below rely on because they set no other.
constexpr int kTamanhoChave = 32;
constexpr int kTamanhoNonce = 12;
constexpr int kTamanhoTag = 16;
constexpr QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QMutex& Trava() {
    static QMutex m;
    return m;
}

// The path is kept beside the key, so that a change of path makes Chave read the file again.
struct ChaveEmCache {
    QString caminho;
    QByteArray chave;
};
ChaveEmCache& Cache() {
    static ChaveEmCache c;
    return c;
}

// The key of the file, or an empty array when there is none. A file that others may read is
// closed to them before it is used.
QByteArray LeChave(const QString& caminho) {
    QFile f(caminho);
    if (!f.exists())
        return {};
    // Qt may report the current user's own rights as ReadUser and WriteUser too, so those bits do
    // not count as access by others.
    if ((f.permissions() & ~(kSoDono | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        f.setPermissions(kSoDono);
    if (!f.open(QIODevice::ReadOnly))
        throw SegredoError(QStringLiteral("Não foi possível ler a chave de segredos %1").arg(caminho));
    const QByteArray chave = QByteArray::fromBase64(f.readAll().trimmed());
    // Base64 decoding skips invalid characters, so damage shows in the length. It has to throw: an
    // empty result means "no file", which Chave may answer by creating a key.
    if (chave.size() != kTamanhoChave)
        throw SegredoError(QStringLiteral("A chave de segredos %1 está danificada").arg(caminho));
    return chave;
}

// A new key, written so that it never exists readable by others and never replaces a key that
// another process of this installation wrote meanwhile.
QByteArray CriaChave(const QString& caminho) {
    QByteArray chave(kTamanhoChave, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(chave.data()), kTamanhoChave) != 1)
        throw SegredoError(QStringLiteral("Sem bytes aleatórios para a chave de segredos"));
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    const QString temporario = caminho + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    {
        QFile f(temporario);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw SegredoError(QStringLiteral("Não foi possível criar a chave de segredos %1").arg(caminho));
        // Narrowed while the file is still empty, before the key is written.
        f.setPermissions(kSoDono);
        f.write(chave.toBase64() + '\n');
        if (!f.flush())
            throw SegredoError(QStringLiteral("Não foi possível gravar a chave de segredos %1").arg(caminho));
    }
    // QFile::rename does not overwrite, so when another process was first its key is taken and
    // this one dropped. Replacing it would make values already encrypted with it unreadable.
    if (!QFile::rename(temporario, caminho)) {
        QFile::remove(temporario);
        const QByteArray existente = LeChave(caminho);
        if (existente.isEmpty())
            throw SegredoError(QStringLiteral("Não foi possível criar a chave de segredos %1").arg(caminho));
        return existente;
    }
    return chave;
}

QByteArray Chave(bool criar) {
    // Held through reading and creating, since two threads creating at once would share the
    // temporary name, which differs only by process.
    QMutexLocker trava(&Trava());
    const QString caminho = CaminhoChaveSegredos();
    ChaveEmCache& c = Cache();
    if (c.caminho == caminho && !c.chave.isEmpty())
        return c.chave;
    QByteArray chave = LeChave(caminho);
    if (chave.isEmpty() && criar)
        chave = CriaChave(caminho);
    // A missing key is not cached, so a later call looks for the file again.
    if (!chave.isEmpty())
        c = {caminho, chave};
    return chave;
}

struct LiberaCtx {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx>;

const unsigned char* U(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}
unsigned char* U(QByteArray& a) {
    return reinterpret_cast<unsigned char*>(a.data());
}

} // namespace

QString CaminhoChaveSegredos() {
    const QByteArray over = qgetenv("TULVAR_KEY_FILE");
    if (!over.isEmpty())
        return QString::fromLocal8Bit(over);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tulvar/chave-segredos"));
}

bool EhSegredoProtegido(const QString& armazenado) {
    return armazenado.startsWith(kPrefixo);
}

QString ProtegeSegredo(const QString& claro) {
    // An empty text stays empty and needs no key; RevelaSegredo returns it unchanged.
    if (claro.isEmpty())
        return QString();
    const QByteArray chave = Chave(true);
    const QByteArray texto = claro.toUtf8();
    QByteArray nonce(kTamanhoNonce, '\0');
    // GCM must not use a nonce twice with one key, so each call draws a new one and equal texts
    // give different stored values.
    if (RAND_bytes(U(nonce), kTamanhoNonce) != 1)
        throw SegredoError(QStringLiteral("Sem bytes aleatórios para proteger o segredo"));
    Ctx ctx(EVP_CIPHER_CTX_new());
    // GCM ciphertext is as long as its text: 10 bytes need 26 here with the tag, and 38 with the
    // nonce in front.
    QByteArray cifrado(texto.size() + kTamanhoTag, '\0');
    int n = 0, fim = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, U(chave), U(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), U(cifrado), &n, U(texto), int(texto.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), U(cifrado) + n, &fim) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoTag, U(cifrado) + n + fim) != 1)
        throw SegredoError(QStringLiteral("Não foi possível proteger o segredo"));
    cifrado.resize(n + fim + kTamanhoTag);
    return kPrefixo + QString::fromLatin1(QByteArray(nonce + cifrado).toBase64());
}

std::optional<QString> RevelaSegredo(const QString& armazenado) {
    // Values stored without protection are returned as they are.
    if (!EhSegredoProtegido(armazenado))
        return armazenado;
    const QByteArray dados = QByteArray::fromBase64(armazenado.mid(kPrefixo.size()).toLatin1());
    if (dados.size() < kTamanhoNonce + kTamanhoTag)
        return std::nullopt;
    QByteArray chave;
    try {
        // No key is created here, as a new one could not decrypt an existing value. A damaged key
        // file becomes an empty result instead of an exception.
        chave = Chave(false);
    } catch (const SegredoError&) {
        return std::nullopt;
    }
    if (chave.isEmpty())
        return std::nullopt;
    const QByteArray nonce = dados.left(kTamanhoNonce);
    QByteArray tag = dados.right(kTamanhoTag);
    const QByteArray cifrado = dados.mid(kTamanhoNonce, dados.size() - kTamanhoNonce - kTamanhoTag);
    QByteArray texto(cifrado.size(), '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int n = 0, fim = 0;
    // The tag must be set before the final step, which compares it and fails for altered data or
    // another key. Until then the decrypted bytes are unverified and must not be returned.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, U(chave), U(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), U(texto), &n, U(cifrado), int(cifrado.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoTag, U(tag)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), U(texto) + n, &fim) != 1)
        return std::nullopt;
    texto.resize(n + fim);
    return QString::fromUtf8(texto);
}

} // namespace tulvar
