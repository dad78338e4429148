/*
 * Takes a raw message apart by plain byte search: the header block gives the multipart boundary,
 * the boundary splits the body, and a part's bytes after its blank line are decoded from base64.
 */
#include "tests/support/MensagemRecebida.h"

#include "tests/support/FakeSmtpServer.h"

namespace tulvar::test {

QByteArray CabecalhoRecebido(const QByteArray& dados) {
    return dados.left(dados.indexOf("\r\n\r\n") + 2);
}

QList<QByteArray> PartesRecebidas(const QByteArray& dados) {
    const QByteArray cab = CabecalhoRecebido(dados);
    const qsizetype b = cab.indexOf("boundary=\"") + 10;
    const QByteArray fronteira = "--" + cab.mid(b, cab.indexOf('"', b) - b);
    QList<QByteArray> r;
    qsizetype pos = dados.indexOf(fronteira);
    while (pos >= 0) {
        const qsizetype inicio = pos + fronteira.size();
        // Two dashes right after the boundary mark the closing delimiter, so whatever follows is
        // not taken as a part.
        if (dados.mid(inicio, 2) == "--")
            break;
        const qsizetype fim = dados.indexOf(fronteira, inicio);
        r << dados.mid(inicio + 2, fim - inicio - 2);
        pos = fim;
    }
    return r;
}

QByteArray CorpoParteRecebida(const QByteArray& parte) {
    return DecodificaBase64(parte.mid(parte.indexOf("\r\n\r\n") + 4));
}

} // namespace tulvar::test
