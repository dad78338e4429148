#include "pos/GanchoReimpressaoVenda.h"

#include "platform/core/Failure.h"

namespace tulvar::pos {

namespace {
std::unique_ptr<TReimpressaoVenda>& Instalada() {
    static std::unique_ptr<TReimpressaoVenda> reimpressao = std::make_unique<TReimpressaoVenda>();
    return reimpressao;
}
} // namespace

TReimpressaoVenda::~TReimpressaoVenda() = default;

void TReimpressaoVenda::ImprimirVenda(db::Connection&, qint64) {
    throw Failure(QStringLiteral("A impressão de vendas não está disponível nesta instalação."));
}

TReimpressaoVenda& ReimpressaoVenda() {
    return *Instalada();
}

void InstalaReimpressaoVenda(std::unique_ptr<TReimpressaoVenda> reimpressao) {
    Instalada() = reimpressao ? std::move(reimpressao) : std::make_unique<TReimpressaoVenda>();
}

} // namespace tulvar::pos
