#pragma once

#include <QString>
#include <QStringList>

namespace tulvar::net {

// This computer as the network knows it: its name and the addresses of its interfaces (loopback
// ones included), in text.
struct EsteComputador {
    QString nome;
    QStringList enderecos;
};
EsteComputador LeEsteComputador();

// Whether a database host setting names this computer: empty or a socket folder (the local
// socket), "localhost", any loopback address, one of `computador`'s addresses, or its name (also
// without its domain), letters in any case. No name is looked up on the network.
bool HostEhEsteComputador(const QString& host, const EsteComputador& computador = LeEsteComputador());

} // namespace tulvar::net
