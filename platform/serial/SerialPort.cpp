/*
 * Drives a serial line through a non-blocking POSIX descriptor held in fd_, where -1 means closed.
 * open checks the settings, configures the line and only then stores the descriptor; write and
 * readUntil wait with poll under a time limit of their own. Setup and write failures throw
 * SerialError, while readUntil just returns the bytes it got.
 */
#include "platform/serial/SerialPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tulvar::serial {

namespace {

bool Velocidade(int baud, speed_t& v) {
    switch (baud) {
    case 300:
        v = B300;
        return true;
    case 600:
        v = B600;
        return true;
    case 1200:
        v = B1200;
        return true;
    case 2400:
        v = B2400;
        return true;
    case 4800:
        v = B4800;
        return true;
    case 9600:
        v = B9600;
        return true;
    case 19200:
        v = B19200;
        return true;
    case 38400:
        v = B38400;
        return true;
    case 57600:
        v = B57600;
        return true;
    case 115200:
        v = B115200;
        return true;
    default:
        return false;
    }
}

bool Bits(int dataBits, tcflag_t& cs) {
    switch (dataBits) {
    case 5:
        cs = CS5;
        return true;
    case 6:
        cs = CS6;
        return true;
    case 7:
        cs = CS7;
        return true;
    case 8:
        cs = CS8;
        return true;
    default:
        return false;
    }
}

// Reads errno, so it must run before any other call that may change it.
QString Erro() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SerialPort::~SerialPort() {
    close();
}

QString SerialPort::deviceName(const QString& port) {
    static const QRegularExpression com(QStringLiteral("^\\s*com(\\d+)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(port);
    // "COM0" and a number too big for an int (toInt gives 0) fail this test and are taken as a
    // path.
    if (m.hasMatch() && m.captured(1).toInt() >= 1)
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return port.trimmed();
}

void SerialPort::open(const PortSettings& s) {
    // The old port goes first, so a failed open leaves the object closed even if it was open
    // before.
    close();
    speed_t v;
    if (!Velocidade(s.baud, v))
        throw SerialError(QStringLiteral("Velocidade da porta serial não suportada: %1").arg(s.baud));
    tcflag_t cs;
    if (!Bits(s.dataBits, cs))
        throw SerialError(QStringLiteral("Bits de dados da porta serial inválidos: %1").arg(s.dataBits));
    const QString nome = deviceName(s.port);
    // O_NONBLOCK keeps open from waiting for a carrier and lets reads and writes return at once;
    // O_NOCTTY keeps the line from becoming the process's controlling terminal.
    const int fd = ::open(QFile::encodeName(nome).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw SerialError(QStringLiteral("Não foi possível abrir a porta serial %1: %2").arg(nome, Erro()));
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        // Kept before ::close, which may overwrite errno.
        const QString e = Erro();
        ::close(fd);
        throw SerialError(QStringLiteral("%1 não é uma porta serial: %2").arg(nome, e));
    }
    ::cfmakeraw(&t);
    // cfmakeraw has set 8 data bits, so the size field must be emptied before cs is or'd in;
    // otherwise CS7 would merge with CS8.
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem lines, which simple devices may leave unwired; CREAD turns the
    // receiver on.
    t.c_cflag |= cs | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, v);
    ::cfsetospeed(&t, v);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        const QString e = Erro();
        ::close(fd);
        throw SerialError(QStringLiteral("Não foi possível configurar a porta serial %1: %2").arg(nome, e));
    }
    // Stored only once the line is configured; until then each failure path closes the local fd
    // itself.
    fd_ = fd;
}

void SerialPort::close() noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void SerialPort::discardInput() {
    if (fd_ < 0)
        return;
    ::tcflush(fd_, TCIFLUSH);
    char lixo[256];
    // Ends when nothing is waiting, since the descriptor does not block.
    while (::read(fd_, lixo, sizeof lixo) > 0) {
    }
}

void SerialPort::write(const QByteArray& bytes) {
    if (fd_ < 0)
        throw SerialError(QStringLiteral("A porta serial não está aberta."));
    // The line may take only part of the bytes at a time; this counts those already accepted.
    qsizetype feito = 0;
    QElapsedTimer relogio;
    relogio.start();
    while (feito < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + feito, size_t(bytes.size() - feito));
        if (n > 0) {
            feito += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw SerialError(QStringLiteral("Falha ao escrever na porta serial: %1").arg(Erro()));
        // The two seconds run from the start of the whole write, not from the last byte accepted,
        // and are looked at only when a try takes nothing.
        if (relogio.elapsed() > 2000)
            throw SerialError(QStringLiteral("A porta serial não aceitou os dados."));
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
}

QByteArray SerialPort::readUntil(char terminator, int timeoutMs) {
    QByteArray r;
    if (fd_ < 0)
        return r;
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        // The limit covers the whole answer: with 500 ms given and 180 gone, the next poll waits
        // at most 320.
        const qint64 resta = timeoutMs - relogio.elapsed();
        if (resta <= 0)
            return r;
        pollfd p{fd_, POLLIN, 0};
        const int pr = ::poll(&p, 1, int(resta));
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr <= 0)
            return r;
        if (!(p.revents & POLLIN))
            return r; // hung up: nothing more will come
        char buf[64];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return r;
        // Bytes that came after the terminator in the same read are dropped. A result that does
        // not end in the terminator means time ran out or the line failed.
        for (ssize_t i = 0; i < n; ++i) {
            r.append(buf[i]);
            if (buf[i] == terminator)
                return r;
        }
    }
}

} // namespace tulvar::serial
