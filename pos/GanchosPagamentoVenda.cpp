/*
 * Forwards the pharmacy request to the one installed function, held in a function-local static
 * that starts empty.
 */
#include "pos/GanchosPagamentoVenda.h"

#include "platform/core/Failure.h"

namespace tulvar::pos {

namespace {
TSolicitacaoFarmacia& Solicitacao() {
    static TSolicitacaoFarmacia s;
    return s;
}
} // namespace

void SolicitacaoFarmaciaPopular(TFrmInclusaoVendas& tela, int fase) {
    // Calling an empty std::function would throw std::bad_function_call; this test gives the
    // operator a readable message instead.
    if (!Solicitacao())
        throw Failure(
            "A comunicação com o programa Farmácia Popular ainda não está disponível nesta versão.");
    Solicitacao()(tela, fase);
}

void InstalaSolicitacaoFarmaciaPopular(TSolicitacaoFarmacia solicitacao) {
    Solicitacao() = std::move(solicitacao);
}

} // namespace tulvar::pos
