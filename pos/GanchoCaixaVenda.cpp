#include "pos/GanchoCaixaVenda.h"

namespace tulvar::pos {

namespace {
std::unique_ptr<TCaixaVenda>& Instalado() {
    static std::unique_ptr<TCaixaVenda> caixa;
    return caixa;
}
} // namespace

TCaixaVenda::~TCaixaVenda() = default;

TCaixaVenda* CaixaVenda() {
    return Instalado().get();
}

void InstalaCaixaVenda(std::unique_ptr<TCaixaVenda> caixa) {
    Instalado() = std::move(caixa);
}

} // namespace tulvar::pos
