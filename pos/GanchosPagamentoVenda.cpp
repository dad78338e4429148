#include "pos/GanchosPagamentoVenda.h"

#include "platform/core/Failure.h"

namespace tulvar::pos {

namespace {
TVerificaLoteGrade& Verificacao() {
    static TVerificaLoteGrade v;
    return v;
}
TSolicitacaoFarmacia& Solicitacao() {
    static TSolicitacaoFarmacia s;
    return s;
}
} // namespace

bool VerificaLoteGrade(TFrmInclusaoVendas& tela, bool validar) {
    return Verificacao() ? Verificacao()(tela, validar) : false;
}

void InstalaVerificaLoteGrade(TVerificaLoteGrade verifica) {
    Verificacao() = std::move(verifica);
}

void SolicitacaoFarmaciaPopular(TFrmInclusaoVendas& tela, int fase) {
    if (!Solicitacao())
        throw Failure(
            "A comunicação com o programa Farmácia Popular ainda não está disponível nesta versão.");
    Solicitacao()(tela, fase);
}

void InstalaSolicitacaoFarmaciaPopular(TSolicitacaoFarmacia solicitacao) {
    Solicitacao() = std::move(solicitacao);
}

} // namespace tulvar::pos
