/*
 * Routes a sale's print jobs to the code that lays them out. Receipts, coupon and order extras
 * pass their context straight to a free function, while fiscal documents are first parsed from
 * their stored bytes and then drawn through `ImprimePapelFiscal`, which gets the text from a
 * callback taking a column count. Boletos go through hooks that may be empty. An unknown receipt
 * code or an empty hook ends in an exception, so the caller sees a failure.
 */
#include "printing/ServicosImpressao.h"

#include "platform/core/Failure.h"
#include "printing/CupomFiscal.h"
#include "printing/DanfeNFCe.h"
#include "printing/EtiquetaEntrega.h"
#include "printing/ExtrasPedido.h"
#include "printing/ExtratoSat.h"
#include "printing/GanchoBoletos.h"
#include "printing/ReciboEscPos.h"
#include "printing/ReciboMatricial.h"
#include "printing/ReciboOtica.h"
#include "printing/ReciboTexto.h"
#include "printing/RelatorioVenda.h"

namespace tulvar::printing {

// `oque` is the subject of the message and carries its own article; the fixed ending starts with a
// space. Callers write no return after this call, so it has to throw: if it came back, the boleto
// methods would go on to call an empty hook.
void ImpressaoIndisponivel(const QString& oque) {
    throw Failure(oque + QStringLiteral(" não está disponível nesta instalação."));
}

TExtratoSat::~TExtratoSat() = default;

void TExtratoSat::ImprimirExtrato(const QByteArray& cfe) {
    const TCFeImpresso c = LeCFe(cfe);
    // The callback holds `c` by reference, so it must be used before this method returns.
    ImprimePapelFiscal(QStringLiteral("Extrato do CF-e-SAT"), Impressora, MostraPreview,
                       [&](int colunas) { return ExtratoCFe(c, colunas, false); });
}

void TExtratoSat::ImprimirExtratoResumido(const QByteArray& cfe) {
    const TCFeImpresso c = LeCFe(cfe);
    ImprimePapelFiscal(QStringLiteral("Extrato resumido do CF-e-SAT"), Impressora, MostraPreview,
                       [&](int colunas) { return ExtratoCFe(c, colunas, true); });
}

// Both documents are parsed before printing starts, so an unreadable cancellation stops the
// extract just as an unreadable sale does. Here `k` is the cancellation, not a printing context.
void TExtratoSat::ImprimirExtratoCancelamento(const QByteArray& cfe, const QByteArray& cancelamento) {
    const TCFeImpresso c = LeCFe(cfe);
    const TCFeImpresso k = LeCFe(cancelamento);
    ImprimePapelFiscal(QStringLiteral("Extrato do cancelamento do CF-e-SAT"), Impressora, MostraPreview,
                       [&](int colunas) { return ExtratoCancelamentoCFe(c, k, colunas); });
}

TServicosImpressao::~TServicosImpressao() = default;

// Codes are compared as exact text, so "1" does not match "01". Code "07" ends in "A impressão do
// modelo 07 não está disponível nesta instalação."
void TServicosImpressao::ImprimirRecibo(const QString& codigo, const TContextoImpressao& k) {
    if (codigo == QLatin1String("01") || codigo == QLatin1String("03"))
        ImprimeReciboPagina(k, codigo);
    else if (codigo == QLatin1String("02"))
        ImprimeReciboBobina(k);
    else if (codigo == QLatin1String("04"))
        ImprimeReciboEscPos(k);
    else if (codigo == QLatin1String("05"))
        ImprimeReciboMatricial(k);
    else if (codigo == QLatin1String("06"))
        ImprimeRecibo40Colunas(k);
    else
        ImpressaoIndisponivel(QStringLiteral("A impressão do modelo ") + codigo);
}

TCupomFiscal TServicosImpressao::ImprimirCupomFiscal(const TContextoImpressao& k) {
    return ImprimeCupomFiscal(k);
}

void TServicosImpressao::ImprimirVendaOtica(const TContextoImpressao& k, int via) {
    ImprimeVendaOtica(k, via);
}

void TServicosImpressao::ImprimirComprovanteFarmacia(const TContextoImpressao& k) {
    ImprimeComprovanteFarmacia(k);
}

void TServicosImpressao::ImprimirChamada(const TContextoImpressao& k) {
    ImprimeChamada(k);
}

void TServicosImpressao::ImprimirRomaneio(const TContextoImpressao& k) {
    ImprimeRomaneio(k);
}

void TServicosImpressao::ImprimirEtiqueta(const TContextoImpressao& k) {
    ImprimeEtiqueta(k);
}

// Built on the first call and kept, so later calls return the same object. The reference is valid
// only while this service lives.
TExtratoSat& TServicosImpressao::ExtratoSat() {
    if (!extrato_)
        extrato_.emplace();
    return *extrato_;
}

void TServicosImpressao::ImprimirFPNaoFiscal(const TContextoImpressao& k) {
    ImprimeFPNaoFiscal(k);
}

// The context is ignored: the hook receives the main boleto component, whatever sale is being
// printed.
void TServicosImpressao::ImprimirBoletos(const TContextoImpressao&) {
    const auto& imprime = ImpressaoBoletos().ImprimirComponente;
    if (!imprime)
        ImpressaoIndisponivel(QStringLiteral("A impressão de boletos"));
    imprime(boleto::ComponentePrincipal());
}

void TServicosImpressao::ImprimirDanfeNFCe(const QByteArray& xml, const QString& impressora, bool preview) {
    const TNFCeImpressa n = LeNFCe(xml);
    ImprimePapelFiscal(QStringLiteral("DANFE NFC-e"), impressora, preview,
                       [&](int colunas) { return DanfeNFCe(n, colunas); });
}

void TServicosImpressao::ImprimirBoletosReceber(const db::Result& receber) {
    // This hook is separate from the one `ImprimirBoletos` uses, so each needs its own check.
    const auto& imprime = ImpressaoBoletos().ImprimirReceber;
    if (!imprime)
        ImpressaoIndisponivel(QStringLiteral("A impressão de boletos"));
    imprime(receber);
}

} // namespace tulvar::printing
