/*
 * Serves HTTPS on a loopback port from one background thread, one connection at a time. Each
 * connection goes through the handshake, has one request read and recorded, and gets what the
 * test's callback decides: a full answer, an endless one or none. The stop flag is checked between
 * reads and between repeated writes, which lets the destructor join the thread. The list of
 * requests is shared with the test's thread under a mutex.
 */
#include "tests/support/ServidorHttpsTeste.h"

#include "tests/support/ServidorLocal.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>

namespace tulvar::test {

struct ServidorHttpsTeste::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() { SSL_CTX_free(ctx); }
};

QByteArray PedidoHttpTeste::cabecalho(const QByteArray& nome) const {
    for (const auto& [n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

namespace {

bool LeMais(SSL* ssl, int fd, const std::atomic<bool>& parar, QByteArray& dados) {
    while (!parar) {
        // Bytes already decrypted inside OpenSSL don't make the socket readable, so poll is used
        // only when none are pending. Its 100 ms limit brings the loop back to check `parar`.
        if (SSL_pending(ssl) <= 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) == 0)
                continue;
        }
        char b[8192];
        const int n = SSL_read(ssl, b, sizeof b);
        if (n <= 0)
            return false;
        dados.append(b, n);
        return true;
    }
    return false;
}

} // namespace

bool LePedidoHttp(SSL* ssl, int fd, const std::atomic<bool>& parar, PedidoHttpTeste& p) {
    QByteArray dados;
    qsizetype cabeca = -1;
    while ((cabeca = dados.indexOf("\r\n\r\n")) < 0)
        if (!LeMais(ssl, fd, parar, dados))
            return false;
    const QList<QByteArray> linhas = dados.left(cabeca).split('\n');
    // value() gives an empty text for a missing part, so a malformed first line leaves the method
    // or path empty.
    const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
    p.metodo = primeira.value(0);
    p.caminho = primeira.value(1);
    qsizetype tamanho = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray l = linhas[i].trimmed();
        const qsizetype dois = l.indexOf(':');
        if (dois <= 0)
            continue;
        p.cabecalhos.append({l.left(dois).trimmed(), l.mid(dois + 1).trimmed()});
        if (l.left(dois).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            tamanho = l.mid(dois + 1).trimmed().toLongLong();
    }
    // The first reads may already have brought part of the body. With "POST / HTTP/1.1" and
    // "Content-Length: 5" as the only lines, the blank-line mark is at 34, the body starts at 38
    // and reading stops once 43 bytes are in. Without the header the length is 0.
    while (dados.size() < cabeca + 4 + tamanho)
        if (!LeMais(ssl, fd, parar, dados))
            return false;
    p.corpo = dados.mid(cabeca + 4, tamanho);
    return true;
}

void DrenaConexao(SSL* ssl, int fd, const std::atomic<bool>& parar) {
    QByteArray resto;
    while (LeMais(ssl, fd, parar, resto))
        resto.clear();
}

ServidorHttpsTeste::ServidorHttpsTeste(const CertificadosTeste& c, Tratador responde)
    : responde_(std::move(responde)), tls_(std::make_unique<Tls>()) {
    // Writing to a connection the client has closed would otherwise end the whole test process;
    // ignored, the signal becomes a failed write.
    std::signal(SIGPIPE, SIG_IGN);
    tls_->ctx = ContextoTlsServidor(c);
    escuta_ = EscutaLocal(&porta_);
    // The thread starts last because it uses the context and the listening socket at once.
    thread_ = std::thread([this] { atende(); });
}

ServidorHttpsTeste::~ServidorHttpsTeste() {
    // The flag must be set before the join, and the socket closed only after it, while nobody is
    // accepting on it.
    parar_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(escuta_);
}

QString ServidorHttpsTeste::base() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(porta_);
}

QList<PedidoHttpTeste> ServidorHttpsTeste::pedidos() const {
    std::lock_guard<std::mutex> t(mutex_);
    return pedidos_;
}

void ServidorHttpsTeste::atende() {
    for (int fd; (fd = AceitaConexao(escuta_, parar_)) >= 0;)
        conexao(fd);
}

void ServidorHttpsTeste::conexao(int fd) {
    SSL* ssl = SSL_new(tls_->ctx);
    SSL_set_fd(ssl, fd);
    // SSL_free does not close a descriptor given through SSL_set_fd, so it is closed separately,
    // after the TLS shutdown that still writes to it.
    auto fim = [&] {
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ::close(fd);
    };
    if (SSL_accept(ssl) != 1) {
        // OpenSSL's error queue belongs to the thread, which goes on to serve later connections.
        ERR_clear_error();
        ++recusasTls_;
        fim();
        return;
    }
    PedidoHttpTeste p;
    if (!LePedidoHttp(ssl, fd, parar_, p)) {
        fim();
        return;
    }
    {
        std::lock_guard<std::mutex> t(mutex_);
        // Recorded before the answer is sent, so a client holding its answer finds the request in
        // pedidos(). The lock ends before the callback runs, which may therefore call pedidos()
        // itself.
        pedidos_.append(p);
    }
    const RespostaHttpTeste r = responde_(p);
    if (r.silencio) {
        DrenaConexao(ssl, fd, parar_);
        fim();
        return;
    }
    if (r.semFim) {
        const QByteArray cabeca = "HTTP/1.1 " + QByteArray::number(r.status) +
                                  " X\r\nContent-Type: " + r.tipo + "\r\nConnection: close\r\n\r\n";
        SSL_write(ssl, cabeca.constData(), int(cabeca.size()));
        // With no Content-Length, the body is repeated until a write fails or the server stops; an
        // empty body sends the headers alone.
        while (!parar_ && !r.corpo.isEmpty() &&
               SSL_write(ssl, r.corpo.constData(), int(r.corpo.size())) > 0) {
        }
        fim();
        return;
    }
    QByteArray http = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.tipo +
                      "\r\nContent-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    for (const auto& [n, v] : r.cabecalhos)
        http += n + ": " + v + "\r\n";
    http += "Connection: close\r\n\r\n" + r.corpo;
    SSL_write(ssl, http.constData(), int(http.size()));
    fim();
}

} // namespace tulvar::test
