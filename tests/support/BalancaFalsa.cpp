/*
 * Plays the device end of a serial line: the constructor opens both sides of a pseudo-terminal and
 * starts a thread that polls the master side, logs each byte and writes the configured answer for
 * each ENQ. The mutex guards the answer and the log, which the test's thread and the worker share,
 * while the request counter and the stop flag are atomics.
 */
#include "tests/support/BalancaFalsa.h"

#include "platform/core/Failure.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tulvar::test {

BalancaFalsa::BalancaFalsa(QByteArray resposta) : resposta_(std::move(resposta)) {
    mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (mestre_ < 0 || ::grantpt(mestre_) != 0 || ::unlockpt(mestre_) != 0)
        throw Failure(QStringLiteral("pseudo-terminal indisponível"));
    porta_ = QString::fromLocal8Bit(::ptsname(mestre_));
    escravo_ = ::open(::ptsname(mestre_), O_RDWR | O_NOCTTY);
    // Raw mode keeps the terminal from echoing the answer back or holding input until a newline.
    termios t{};
    ::tcgetattr(escravo_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(escravo_, TCSANOW, &t);
    fio_ = std::thread([this] { atende(); });
}

BalancaFalsa::~BalancaFalsa() {
    // The worker notices the flag after at most one 20 ms poll; it is joined before the
    // descriptors it uses are closed.
    parar_ = true;
    fio_.join();
    ::close(escravo_);
    ::close(mestre_);
}

void BalancaFalsa::defineResposta(const QByteArray& resposta) {
    std::lock_guard g(m_);
    resposta_ = resposta;
}

QByteArray BalancaFalsa::recebido() const {
    std::lock_guard g(m_);
    return recebido_;
}

QByteArray BalancaFalsa::Toledo(const QByteArray& cincoDigitos) {
    return '\x02' + cincoDigitos + '\x03';
}

QByteArray BalancaFalsa::Filizola(const QByteArray& peso) {
    return '\x02' + peso + '\x03';
}

void BalancaFalsa::atende() {
    while (!parar_) {
        pollfd p{mestre_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[64];
        const ssize_t n = ::read(mestre_, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            QByteArray r;
            {
                // The answer is copied under the lock and written after its release, so a blocked
                // write cannot hold up defineResposta or recebido.
                std::lock_guard g(m_);
                recebido_.append(buf[i]);
                if (buf[i] == '\x05')
                    r = resposta_;
            }
            if (buf[i] == '\x05') {
                ++pedidos_;
                if (!r.isEmpty() && ::write(mestre_, r.constData(), size_t(r.size())) < 0)
                    return;
            }
        }
    }
}

} // namespace tulvar::test
