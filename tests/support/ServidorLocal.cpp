/*
 * Sets up the plain-socket and TLS ends of a fake server in three independent steps: listen,
 * accept, load the certificate. The caller owns each result, so descriptors are its to close and
 * the context its to free. A failed set-up throws std::runtime_error, while a stop during the wait
 * is an ordinary -1.
 */
#include "tests/support/ServidorLocal.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tulvar::test {

int EscutaLocal(int* porta, int fila) {
    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (escuta < 0 || ::bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(escuta, fila) != 0)
        throw std::runtime_error("fake server: cannot listen");
    // Port 0 lets the kernel choose, so the number exists only after bind and is read back here.
    socklen_t n = sizeof a;
    ::getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &n);
    *porta = ntohs(a.sin_port);
    return escuta;
}

int AceitaConexao(int escuta, const std::atomic<bool>& parar) {
    while (!parar) {
        pollfd p{escuta, POLLIN, 0};
        // A timeout goes back to test `parar`, so a stop is noticed within about 100 ms even when
        // nobody connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int fd = ::accept(escuta, nullptr, nullptr);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

SSL_CTX* ContextoTlsServidor(const CertificadosTeste& c) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(ctx, QFile::encodeName(c.certificado).constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, QFile::encodeName(c.chave).constData(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("fake server: certificate not loaded");
    }
    return ctx;
}

} // namespace tulvar::test
