/*
 * Carries the shared steps of closing a session, each answering false when the closing must stop.
 * They work on the session row in caixa_. FechaDiaOuImprime and MarcaFechado dereference it
 * without testing it, so CaixaContinuaAberto, which does test it, belongs before them.
 */
#include "cash/JanelaFechamentoCaixa.h"

#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

namespace {

const QString kNaoAberto = QStringLiteral("Caixa Não Está Aberto! Verifique!");

} // namespace

bool TJanelaFechamentoCaixa::CaixaContinuaAberto() {
    // An empty caixa_ counts as a closed session, and the short circuit keeps it from being
    // dereferenced.
    if (caixa_ && CaixaAindaAberto(Conexao(), caixa_->numero))
        return true;
    Alerta(kNaoAberto);
    close();
    return false;
}

bool TJanelaFechamentoCaixa::FechaDiaOuImprime(
    const std::function<TComprovante(const TImpressoraCaixa&)>& bruto) {
    using namespace tulvar::fiscal;
    if (bECF) {
        if (!Pergunta(QStringLiteral("Deseja Realmente Fechar O Caixa ?")))
            return false;
        iRetorno = Bematech_FI_FechamentoDoDia();
        return Analisa_iRetorno_Ok();
    }
    const TImpressoraCaixa impressora = Impressora();
    const TSaidaComprovante saida = SaidaComprovante(impressora.impressora);
    const TComprovante comprovante =
        saida == TSaidaComprovante::Bruta
            ? bruto(impressora)
            : ComprovanteFechamento(windowTitle(), DadosComprovante(), *caixa_, desconto_, saida,
                                    impressora.numero_linhas_pular);
    return ImprimeComprovanteFechamento(impressora, comprovante);
}

bool TJanelaFechamentoCaixa::MarcaFechado(std::optional<int> turno) {
    // The session can be closed elsewhere while the question or the printing runs, so FechaCaixa's
    // own answer decides here, not the earlier check.
    if (FechaCaixa(Conexao(), caixa_->numero, turno))
        return true;
    Alerta(kNaoAberto);
    close();
    return false;
}
