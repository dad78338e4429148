/*
 * Maps the status text stored with a CT-e to button permissions and row colours, by exact
 * comparison with a fixed set of strings.
 */
#include "fiscal/EstadoGerenciadorCte.h"

namespace cte {

namespace {
// The comparison is case- and accent-sensitive, so these must equal the stored texts. "Gerado" is
// what GerarCte writes.
const QString kAutorizado = QStringLiteral("Autorizado o uso do CT-e");
const QString kCancelado = QStringLiteral("CTe - Cancelado");
const QString kDenegado = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatario");
const QString kInutilizado = QStringLiteral("Inutilizacao de numero homologado");
const QString kGerado = QStringLiteral("Gerado");
} // namespace

// The values follow the order of BotaoCte.
EstadoBotoesCte BotoesCte(const QString& status) {
    //                          Imprimir, PDF,  Cancelar, Pré,   Transmitir
    if (status == kAutorizado)
        return {true, true, true, false, false};
    if (status == kCancelado)
        return {true, false, false, false, false};
    if (status == kGerado)
        return {false, false, false, true, true};
    // Denied, voided, still being typed or unknown: nothing is allowed.
    return {false, false, false, false, false};
}

TCoresCte CoresCte(const QString& status) {
    if (status == kAutorizado)
        return {QColor(0xC0, 0xDC, 0xC0), Qt::black};
    if (status == kCancelado)
        return {QColor(0xFF, 0x80, 0x80), Qt::white};
    if (status == kDenegado || status == kInutilizado)
        return {Qt::black, Qt::white};
    if (status == kGerado)
        return {Qt::white, Qt::blue};
    // Any other status gets plain black on white.
    return {Qt::white, Qt::black};
}

} // namespace cte
