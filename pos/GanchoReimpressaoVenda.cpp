/*
 * Holds the one reprinter in use, starting with the base class, whose print and preview methods
 * throw a Failure with a message of their own. A subclass overrides the documents it can print;
 * one it leaves alone keeps refusing instead of returning as if it had printed.
 */
#include "pos/GanchoReimpressaoVenda.h"

#include "platform/core/Failure.h"

namespace tulvar::pos {

namespace {
std::unique_ptr<TReimpressaoVenda>& Instalada() {
    // Built on the first call, so an install made during another file's static initialisation
    // still finds it constructed.
    static std::unique_ptr<TReimpressaoVenda> reimpressao = std::make_unique<TReimpressaoVenda>();
    return reimpressao;
}
} // namespace

TReimpressaoVenda::~TReimpressaoVenda() = default;

void TReimpressaoVenda::ImprimirVenda(db::Connection&, qint64) {
    throw Failure(QStringLiteral("A impressão de vendas não está disponível nesta instalação."));
}

void TReimpressaoVenda::ImprimirVendaOtica(db::Connection&, qint64, int) {
    throw Failure(QStringLiteral("A impressão do recibo da ótica não está disponível nesta instalação."));
}

void TReimpressaoVenda::ImprimirNFCe(db::Connection&, qint64) {
    throw Failure(QStringLiteral("A impressão da NFC-e não está disponível nesta instalação."));
}

void TReimpressaoVenda::ImprimirExtratoSat(db::Connection&, qint64, bool) {
    throw Failure(QStringLiteral("A impressão do extrato do SAT não está disponível nesta instalação."));
}

void TReimpressaoVenda::ImprimirBoletos(db::Connection&, qint64) {
    throw Failure(QStringLiteral("A impressão de boletos não está disponível nesta instalação."));
}

void TReimpressaoVenda::MostrarPreview(db::Connection&, qint64) {
    throw Failure(QStringLiteral("A visualização da venda não está disponível nesta instalação."));
}

// The reference lasts only until the next install, which destroys the object behind it; fetch it
// again for each use.
TReimpressaoVenda& ReimpressaoVenda() {
    return *Instalada();
}

void InstalaReimpressaoVenda(std::unique_ptr<TReimpressaoVenda> reimpressao) {
    Instalada() = reimpressao ? std::move(reimpressao) : std::make_unique<TReimpressaoVenda>();
}

} // namespace tulvar::pos
