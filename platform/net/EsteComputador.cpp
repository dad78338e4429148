/*
 * Decides whether a database host setting points at the machine the program runs on.
 * LeEsteComputador takes the host name and interface addresses from the system, and
 * HostEhEsteComputador compares a setting with that snapshot. Both pass addresses through
 * Canonico, so different spellings of one address compare as equal text.
 */
#include "platform/net/EsteComputador.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace tulvar::net {

namespace {

// An address in its one canonical text (IPv4 mapped into IPv6 as plain IPv4), or empty when the
// text is no address.
QString Canonico(const QString& texto) {
    const QByteArray t = texto.trimmed().toLatin1();
    in_addr v4{};
    if (inet_pton(AF_INET, t.constData(), &v4) == 1) {
        std::array<char, INET_ADDRSTRLEN> s{};
        inet_ntop(AF_INET, &v4, s.data(), s.size());
        return QString::fromLatin1(s.data());
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, t.constData(), &v6) == 1) {
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            in_addr m{};
            std::memcpy(&m, v6.s6_addr + 12, 4);
            std::array<char, INET_ADDRSTRLEN> s{};
            inet_ntop(AF_INET, &m, s.data(), s.size());
            return QString::fromLatin1(s.data());
        }
        std::array<char, INET6_ADDRSTRLEN> s{};
        inet_ntop(AF_INET6, &v6, s.data(), s.size());
        return QString::fromLatin1(s.data());
    }
    return {};
}

// Expects text from Canonico; the prefix test on "127." would miss a mapped or long-form spelling.
bool Loopback(const QString& canonico) {
    return canonico.startsWith(QLatin1String("127.")) || canonico == QLatin1String("::1");
}

QString SemDominio(const QString& nome) {
    return nome.section(u'.', 0, 0);
}

} // namespace

EsteComputador LeEsteComputador() {
    EsteComputador c;
    std::array<char, 256> nome{};
    // One byte less than the array is offered, so its last zero stays and a cut name is still
    // terminated.
    if (gethostname(nome.data(), nome.size() - 1) == 0)
        c.nome = QString::fromLocal8Bit(nome.data());
    ifaddrs* lista = nullptr;
    if (getifaddrs(&lista) == 0) {
        for (ifaddrs* i = lista; i; i = i->ifa_next) {
            // An interface may be listed without an address.
            if (!i->ifa_addr)
                continue;
            std::array<char, INET6_ADDRSTRLEN> s{};
            if (i->ifa_addr->sa_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, s.data(),
                          s.size());
            else if (i->ifa_addr->sa_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(i->ifa_addr)->sin6_addr, s.data(),
                          s.size());
            else
                continue;
            const QString e = Canonico(QString::fromLatin1(s.data()));
            if (!e.isEmpty() && !c.enderecos.contains(e))
                c.enderecos << e;
        }
        freeifaddrs(lista);
    }
    return c;
}

// The order of the tests matters: once the text parses as an address, the computer's name is not
// consulted.
bool HostEhEsteComputador(const QString& host, const EsteComputador& computador) {
    QString h = host.trimmed();
    // libpq takes a folder for the local socket.
    if (h.isEmpty() || h.startsWith(u'/'))
        return true;
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // An IPv6 address may come in brackets, and with the zone of a link-local one.
    if (h.startsWith(u'[') && h.endsWith(u']'))
        h = h.mid(1, h.size() - 2);
    // The zone is cut because inet_pton refuses it: "fe80::1%eth0" is compared as "fe80::1".
    const QString endereco = Canonico(h.section(u'%', 0, 0));
    if (!endereco.isEmpty()) {
        if (Loopback(endereco))
            return true;
        for (const QString& e : computador.enderecos)
            if (Canonico(e.section(u'%', 0, 0)) == endereco)
                return true;
        return false;
    }
    const QString nome = computador.nome.trimmed();
    // Without this, a host of "[]", empty once its brackets are gone, would equal an unknown name.
    if (nome.isEmpty())
        return false;
    // Only the computer's own name is shortened: "srv" matches a computer called "srv.lan", but
    // "srv.lan" does not match one called "srv".
    return h.compare(nome, Qt::CaseInsensitive) == 0 || h.compare(SemDominio(nome), Qt::CaseInsensitive) == 0;
}

} // namespace tulvar::net
