#pragma once

#include <QByteArray>
#include <QList>

namespace tulvar::test {

// Reading a message as a fake SMTP server received it.

// The headers, up to the first blank line (its last CR LF kept).
QByteArray CabecalhoRecebido(const QByteArray& dados);
// The parts of a multipart message in order, each with its own headers.
QList<QByteArray> PartesRecebidas(const QByteArray& dados);
// A part's base64 body, decoded.
QByteArray CorpoParteRecebida(const QByteArray& parte);

} // namespace tulvar::test
