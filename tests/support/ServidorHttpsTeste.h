#pragma once

#include "tests/support/CertificadosTeste.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct ssl_st SSL;

namespace tulvar::test {

// A request as the fake HTTPS server read it.
struct PedidoHttpTeste {
    QByteArray metodo;
    QByteArray caminho; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    // The value of the first header of that name (any case), empty when absent.
    QByteArray cabecalho(const QByteArray& nome) const;
};

struct RespostaHttpTeste {
    int status = 200;
    QByteArray tipo = "text/plain";
    QList<QPair<QByteArray, QByteArray>> cabecalhos; // Set-Cookie, Location, ...
    QByteArray corpo;
    bool silencio = false; // read the request and never answer
    // Send the head with no length and then `corpo` over and over until the client goes away: an
    // answer that never ends.
    bool semFim = false;
};

// Reads one request (its head, then the body its Content-Length announces) from a TLS connection
// already accepted; false when the peer went away or `parar` was set first.
bool LePedidoHttp(SSL* ssl, int fd, const std::atomic<bool>& parar, PedidoHttpTeste& pedido);
// Reads whatever the peer still sends until it goes away or `parar` is set (a server that stays
// silent).
void DrenaConexao(SSL* ssl, int fd, const std::atomic<bool>& parar);

// An HTTPS server on 127.0.0.1 with the test authority's server certificate. Every request is
// handed to `responde` (called on the server's thread, one connection at a time) and recorded.
// Stops when destroyed.
class ServidorHttpsTeste {
public:
    using Tratador = std::function<RespostaHttpTeste(const PedidoHttpTeste&)>;
    ServidorHttpsTeste(const CertificadosTeste& certificados, Tratador responde);
    ~ServidorHttpsTeste();
    ServidorHttpsTeste(const ServidorHttpsTeste&) = delete;
    ServidorHttpsTeste& operator=(const ServidorHttpsTeste&) = delete;

    int porta() const { return porta_; }
    QString base() const; // "https://127.0.0.1:<porta>"
    QList<PedidoHttpTeste> pedidos() const;
    // TLS handshakes the server saw fail (a client that refused its certificate).
    int recusasTls() const { return recusasTls_; }

private:
    void atende();
    void conexao(int fd);

    Tratador responde_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::atomic<int> recusasTls_{0};
    mutable std::mutex mutex_;
    QList<PedidoHttpTeste> pedidos_;
    std::thread thread_;
    struct Tls;
    std::unique_ptr<Tls> tls_;
};

} // namespace tulvar::test
