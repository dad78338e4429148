/*
 * Applies the catalogue's picture reduction with the point-of-sale logo box and collects the
 * encoded picture in memory for the caller.
 */
#include "nfe/RedimensionaFoto.h"

#include "catalogue/UFrmCadastroCores.h"

#include <QBuffer>

namespace tulvar::nfe {

QSize TamanhoLogoPdv(QSize original) {
    return TamanhoFotoNaCaixa(original, kCaixaLogoPdv);
}

QByteArray RedimensionaFoto(const QString& aArquivo) {
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    ::RedimensionaFoto(aArquivo, saida, kCaixaLogoPdv);
    return bytes;
}

} // namespace tulvar::nfe
