/*
 * Holds the program's single cash writer, null until one is installed; the base class's reads
 * answer an empty db::Read, so a writer overrides only those it can offer ahead.
 */
#include "pos/GanchoCaixaVenda.h"

namespace tulvar::pos {

namespace {
std::unique_ptr<TCaixaVenda>& Instalado() {
    static std::unique_ptr<TCaixaVenda> caixa;
    return caixa;
}
} // namespace

TCaixaVenda::~TCaixaVenda() = default;

db::Read TCaixaVenda::LeituraSessao(const TSessaoCaixaVenda&, bool) const {
    return {};
}

db::Read TCaixaVenda::LeituraSessoesAbertas(const TSessaoCaixaVenda&) const {
    return {};
}

db::Read TCaixaVenda::LeituraChaveMovimento() const {
    return {};
}

TCaixaVenda* CaixaVenda() {
    return Instalado().get();
}

// Destroys the writer held before, so a pointer taken earlier from CaixaVenda() must not be used
// afterwards.
void InstalaCaixaVenda(std::unique_ptr<TCaixaVenda> caixa) {
    Instalado() = std::move(caixa);
}

} // namespace tulvar::pos
