/*
 * Plays the server side of SMTP so that mail code can be run against a real socket and its traffic
 * examined afterwards. The constructor opens the port and starts one thread, which accepts a
 * client, runs its dialogue to the end and only then accepts the next. Canal hides whether the
 * connection is plain or encrypted, so the dialogue is written once for both. What a client sent
 * is gathered in a local record and added to the shared list under the mutex when the session
 * ends, which is when a test can see it.
 */
#include "tests/support/FakeSmtpServer.h"

#include "tests/support/ServidorLocal.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tulvar::test {

// Only declared in the header, which keeps OpenSSL out of it. The server's destructor needs the
// full type and so has to stay in this file.
struct FakeSmtpServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

FakeSmtpServer::FakeSmtpServer(Opcoes opcoes) : opcoes_(std::move(opcoes)) {
    // A client that hangs up in the middle of the server's reply ends that session, not the test.
    std::signal(SIGPIPE, SIG_IGN);
    if (opcoes_.tlsImplicito || opcoes_.ofereceStartTls) {
        tls_ = std::make_unique<Tls>();
        tls_->ctx = ContextoTlsServidor(opcoes_.certificados);
    }
    // The port is filled in before the constructor returns, so porta() can be used at once. The
    // thread starts last because it reads the options, the TLS context and the socket.
    escuta_ = EscutaLocal(&porta_);
    thread_ = std::thread([this] { atende(); });
}

// The flag is set first, then the thread is joined, and the socket is closed last, so atende never
// accepts on a descriptor that is already closed.
FakeSmtpServer::~FakeSmtpServer() {
    parar_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(escuta_);
}

QList<FakeSmtpServer::Sessao> FakeSmtpServer::sessoes() const {
    std::lock_guard<std::mutex> g(mutex_);
    return sessoes_;
}

QList<FakeSmtpServer::Sessao> FakeSmtpServer::sessoes(int n) const {
    // The mutex is taken inside each sessoes() call and is free during the sleep, so the server
    // thread can add its record. When the time runs out the list may be shorter than n, so the
    // caller must check its size.
    for (int i = 0; i < 500 && sessoes().size() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return sessoes();
}

void FakeSmtpServer::atende() {
    for (int fd; (fd = AceitaConexao(escuta_, parar_)) >= 0;) {
        sessao(fd);
        ::close(fd);
    }
}

namespace {

// The connection of one session, plain or inside TLS, read line by line; every wait is short so
// that the server stops in time.
class Canal {
public:
    Canal(int fd, const std::atomic<bool>& parar) : fd_(fd), parar_(parar) {}
    ~Canal() {
        if (ssl_) {
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    // ssl_ stays set when the handshake fails, so cifrado() is true from then on. Callers must end
    // the session on false.
    bool cifra(SSL_CTX* ctx) {
        ssl_ = SSL_new(ctx);
        SSL_set_fd(ssl_, fd_);
        return SSL_accept(ssl_) == 1;
    }
    bool cifrado() const { return ssl_ != nullptr; }
    void envia(const QByteArray& linha) {
        const QByteArray b = linha + "\r\n";
        if (ssl_)
            SSL_write(ssl_, b.constData(), int(b.size()));
        else
            (void)!::write(fd_, b.constData(), size_t(b.size()));
    }
    // False when the client went away or the server is stopping.
    bool linha(QByteArray& saida) {
        for (;;) {
            // One read may bring several lines. From "NOOP\r\nQUIT\r\n" this call returns NOOP and
            // leaves QUIT in the buffer for the next one.
            const qsizetype fim = buffer_.indexOf("\r\n");
            if (fim >= 0) {
                saida = buffer_.left(fim);
                buffer_.remove(0, fim + 2);
                return true;
            }
            if (parar_)
                return false;
            // Bytes OpenSSL has already decrypted no longer make the socket readable, so polling
            // would wait for data that is already here. After a 10000-byte record, the first read
            // takes 4096 and 5904 are still pending.
            if (!(ssl_ && SSL_pending(ssl_) > 0)) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 100) == 0)
                    continue;
            }
            char b[4096];
            const int n = ssl_ ? SSL_read(ssl_, b, sizeof b) : int(::read(fd_, b, sizeof b));
            if (n <= 0)
                return false;
            buffer_.append(b, n);
        }
    }

private:
    int fd_;
    const std::atomic<bool>& parar_;
    SSL* ssl_ = nullptr;
    QByteArray buffer_;
};

// "FROM:<x> SIZE=9" gives x, and "FROM:<>" gives an empty address. Without a pair of brackets the
// whole trimmed argument is returned.
QByteArray Endereco(const QByteArray& argumento) {
    const qsizetype a = argumento.indexOf('<');
    const qsizetype f = argumento.indexOf('>', a + 1);
    return a >= 0 && f > a ? argumento.mid(a + 1, f - a - 1) : argumento.trimmed();
}

} // namespace

void FakeSmtpServer::sessao(int fd) {
    Canal c(fd, parar_);
    Sessao s;
    auto guarda = [&] {
        std::lock_guard<std::mutex> g(mutex_);
        sessoes_ << s;
    };
    if (opcoes_.mudo) {
        QByteArray l;
        while (c.linha(l)) {
        }
        guarda();
        return;
    }
    // With implicit TLS the handshake must come before the greeting. A failed one is still
    // recorded, as a session with no commands.
    if (opcoes_.tlsImplicito && !c.cifra(tls_->ctx)) {
        guarda();
        return;
    }
    c.envia("220 fake.smtp ESMTP");
    QByteArray l;
    while (c.linha(l)) {
        const QList<QByteArray> palavras = l.split(' ');
        const QByteArray verbo = palavras.value(0).toUpper();
        const QByteArray arg = l.mid(verbo.size()).trimmed();
        // Handled ahead of the general recording below, so the credentials do not land in
        // comandos. The user name may come on the AUTH line itself; otherwise it is asked for
        // first.
        if (verbo == "AUTH") {
            s.comandos << QString::fromUtf8("AUTH " + palavras.value(1).toUpper());
            QByteArray u = palavras.value(2);
            QByteArray p;
            if (u.isEmpty()) {
                c.envia("334 VXNlcm5hbWU6");
                if (!c.linha(u))
                    break;
            }
            c.envia("334 UGFzc3dvcmQ6");
            if (!c.linha(p))
                break;
            s.usuario = QString::fromUtf8(QByteArray::fromBase64(u));
            s.senha = QString::fromUtf8(QByteArray::fromBase64(p));
            s.loginCifrado = c.cifrado();
            c.envia(opcoes_.recusaLogin ? "535 5.7.8 Authentication credentials invalid"
                                        : "235 2.7.0 Accepted");
            continue;
        }
        s.comandos << QString::fromUtf8(l);
        if (verbo == "EHLO" || verbo == "HELO") {
            c.envia("250-fake.smtp");
            if (opcoes_.ofereceStartTls && !c.cifrado())
                c.envia("250-STARTTLS");
            c.envia("250-AUTH LOGIN PLAIN");
            c.envia("250 8BITMIME");
        } else if (verbo == "STARTTLS" && opcoes_.ofereceStartTls && !c.cifrado()) {
            c.envia("220 2.0.0 Ready to start TLS");
            if (!c.cifra(tls_->ctx))
                break;
        } else if (verbo == "MAIL") {
            s.remetente = QString::fromUtf8(Endereco(arg));
            c.envia(opcoes_.recusaRemetente ? "550 5.7.1 Sender rejected" : "250 2.1.0 Ok");
        } else if (verbo == "RCPT") {
            const QString e = QString::fromUtf8(Endereco(arg));
            if (!opcoes_.recusaDestinatario.isEmpty() && e == opcoes_.recusaDestinatario) {
                c.envia("550 5.1.1 Mailbox unavailable");
            } else {
                s.destinatarios << e;
                c.envia("250 2.1.5 Ok");
            }
        } else if (verbo == "DATA") {
            c.envia("354 End data with <CR><LF>.<CR><LF>");
            QByteArray d;
            bool fim = false;
            while (c.linha(d)) {
                if (d == ".") {
                    fim = true;
                    break;
                }
                // SMTP clients double a leading dot so that a text line is not taken for the end
                // of the message: "..x" is stored as ".x". The line ending is put back because
                // linha strips it.
                s.dados += (d.startsWith("..") ? d.mid(1) : d) + "\r\n";
            }
            // A client that leaves in the middle of the body is recorded with the part received
            // and concluida still false.
            if (!fim)
                break;
            s.concluida = true;
            c.envia("250 2.0.0 Ok: queued");
        } else if (verbo == "QUIT") {
            c.envia("221 2.0.0 Bye");
            break;
        } else if (verbo == "RSET" || verbo == "NOOP") {
            c.envia("250 2.0.0 Ok");
        } else {
            c.envia("502 5.5.2 Command not recognized");
        }
    }
    guarda();
}

QByteArray DecodificaBase64(const QByteArray& linhas) {
    QByteArray b = linhas;
    b.replace("\r\n", "");
    return QByteArray::fromBase64(b);
}

} // namespace tulvar::test
