/*
 * Turns the state columns of a listed note into the manager's button states and row colours. Both
 * functions depend only on the row they are given and test its states in a fixed order where the
 * first match wins, so moving a test changes the result for notes that fit several states.
 */
#include "nfe/EstadoGerenciadorNFe.h"

#include "nfe/TransmissaoNFe.h"

#include <initializer_list>

namespace nfe {

namespace {
using B = BotaoNFe;

// A button named in neither list keeps the value it had, so the result depends on the fill done
// before the call.
void Define(EstadoBotoesNFe& e, std::initializer_list<B> ligados, std::initializer_list<B> desligados) {
    for (B b : ligados)
        e[size_t(b)] = true;
    for (B b : desligados)
        e[size_t(b)] = false;
}
} // namespace

EstadoBotoesNFe BotoesNFe(const TEstadoNotaNFe& n, bool* acaoPendente) {
    EstadoBotoesNFe e;
    const bool inutilizada = n.inutilizado.trimmed() == u"S";
    // The starting value decides for buttons a branch leaves out: InutilizarFaixa is in no list,
    // so it is on exactly when the note is not voided.
    e.fill(!inutilizada);
    if (acaoPendente)
        *acaoPendente = false;
    if (inutilizada) {
        Define(e, {B::ConsultaSefaz},
               {B::CancelarNFe, B::ImprimirDanfe, B::Transmitir, B::ImprimirCancelamento, B::CartaCorrecao,
                B::PreVisualizarDanfe, B::ExportarXml});
    } else if (n.cancela.trimmed() == u"S") {
        // Tested before the authorisation code, so a cancelled note whose cstat still counts as
        // authorised is not offered for cancelling again.
        Define(e, {B::ImprimirCancelamento, B::ConsultaSefaz, B::ExportarXml},
               {B::CancelarNFe, B::ImprimirDanfe, B::Transmitir, B::CartaCorrecao, B::PreVisualizarDanfe});
    } else if (AutorizadaNFe(n.cstat)) {
        Define(e, {B::CancelarNFe, B::ImprimirDanfe, B::CartaCorrecao, B::ConsultaSefaz, B::ExportarXml},
               {B::Transmitir, B::ImprimirCancelamento, B::PreVisualizarDanfe});
    } else if (n.status == QString::fromUtf8("Em Digitação")) {
        Define(e, {B::ConsultaSefaz},
               {B::CancelarNFe, B::ImprimirDanfe, B::Transmitir, B::ImprimirCancelamento, B::CartaCorrecao,
                B::PreVisualizarDanfe, B::ExportarXml});
    } else {
        // Set for every note that gets this far, also when no test below matches; such a note
        // keeps all ten buttons on.
        if (acaoPendente)
            *acaoPendente = true;
        if (n.status == u"Gerada")
            Define(e, {B::Transmitir, B::PreVisualizarDanfe, B::ConsultaSefaz, B::ExportarXml},
                   {B::CancelarNFe, B::ImprimirDanfe, B::ImprimirCancelamento, B::CartaCorrecao});
        else if (DenegadaNFe(n.cstat))
            Define(e, {},
                   {B::PreVisualizarDanfe, B::Transmitir, B::SalvarPdf, B::CancelarNFe, B::ImprimirDanfe,
                    B::ExportarXml});
        else if (n.status == u"DPEC" || n.status == u"FS-DA")
            Define(e, {B::ImprimirDanfe}, {});
    }
    return e;
}

TCoresNFe CoresNFe(const TEstadoNotaNFe& n) {
    if (n.status == u"NFe - Cancelada")
        return {QColor(255, 128, 128), Qt::white};
    if (n.status == u"Inutilizacao de numero homologado" || DenegadaNFe(n.cstat))
        return {Qt::black, Qt::white};
    if (AutorizadaNFe(n.cstat))
        return {QColor(192, 220, 192), Qt::black};
    return {Qt::white, Qt::black};
}

} // namespace nfe
