/*
 * Relays TCP connections between a test's database client and the test server, and when armed cuts
 * a connection after its COMMIT was answered, leaving the client without the outcome. One thread
 * accepts, and each connection gets its own thread that copies bytes both ways. These loops wait
 * at most 50 ms at a time in poll, so that they notice fim_, which the destructor sets before it
 * joins them. armado_ asks for the cut and cortou_ tells that it happened.
 */
#include "tests/support/ProxyBanco.h"

#include "tests/support/TestDatabase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace tulvar::test {

namespace {

sockaddr_in Loopback(int porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the process.
bool EscreveTudo(int fd, const char* dados, ssize_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, dados, size_t(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        dados += w;
        n -= w;
    }
    return true;
}

} // namespace

ProxyBanco::ProxyBanco() {
    portaServidor_ = serverSettings().port;
    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    // Port 0 lets the system pick a free port, which getsockname reads back after the bind.
    sockaddr_in a = Loopback(0);
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0)
        throw std::runtime_error("ProxyBanco: não foi possível escutar em 127.0.0.1");
    socklen_t n = sizeof a;
    ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    aceita_ = std::thread([this] { Aceita(); });
}

ProxyBanco::~ProxyBanco() {
    fim_ = true;
    // The accepting thread is joined first because it adds to fios_; after that the list no longer
    // grows while its threads are joined.
    aceita_.join();
    ::close(escuta_);
    const std::lock_guard<std::mutex> trava(fios_mutex_);
    for (std::thread& f : fios_)
        f.join();
}

db::ConnectionSettings ProxyBanco::settings(db::ConnectionSettings base) const {
    base.host = QStringLiteral("127.0.0.1");
    base.port = porta_;
    return base;
}

void ProxyBanco::Aceita() {
    while (!fim_) {
        pollfd p{escuta_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int cliente = ::accept(escuta_, nullptr, nullptr);
        if (cliente < 0)
            continue;
        const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = Loopback(portaServidor_);
        if (::connect(servidor, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(servidor);
            ::close(cliente);
            continue;
        }
        const std::lock_guard<std::mutex> trava(fios_mutex_);
        fios_.emplace_back([this, cliente, servidor] { Encaminha(cliente, servidor); });
    }
}

void ProxyBanco::Encaminha(int cliente, int servidor) {
    bool commitPassou = false;
    char buf[65536];
    while (!fim_) {
        pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0)
            continue;
        // A hang-up or error is read too: recv then returns 0 or less and ends the loop, which
        // would otherwise spin on the same event.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(cliente, buf, sizeof buf, 0);
            if (n <= 0 || !EscreveTudo(servidor, buf, n))
                break;
            // The client's side is handled before the server's, so a COMMIT is marked before its
            // answer is read.
            if (armado_ && memmem(buf, size_t(n), "COMMIT", 6))
                commitPassou = true;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(servidor, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            if (commitPassou) {
                // The server answered the COMMIT: it is done, and the station never hears it.
                armado_ = false;
                cortou_ = true;
                break;
            }
            if (!EscreveTudo(cliente, buf, n))
                break;
        }
    }
    ::shutdown(cliente, SHUT_RDWR);
    ::close(cliente);
    ::close(servidor);
}

} // namespace tulvar::test
