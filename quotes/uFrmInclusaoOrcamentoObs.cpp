#include "quotes/uFrmInclusaoOrcamentoObs.h"

namespace {
QStringList Linhas(const tulvar::quotes::TCabecalhoOrcamento& h) {
    return {h.obs.begin(), h.obs.end()};
}
} // namespace

TFrmInclusaoOrcamentoObs::TFrmInclusaoOrcamentoObs(tulvar::quotes::TCabecalhoOrcamento& cabecalho,
                                                   QWidget* parent)
    : TDialogoObservacoes(
          QStringLiteral("FrmInclusaoOrcamentoObs"), Linhas(cabecalho),
          [&cabecalho](int linha, const QString& texto) { cabecalho.obs[size_t(linha - 1)] = texto; }, true,
          parent) {}
