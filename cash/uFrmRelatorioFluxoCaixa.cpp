/*
 * Asks for a period and runs the cash flow report for it and for the station fixed at
 * construction.
 */
#include "cash/uFrmRelatorioFluxoCaixa.h"

#include "cash/RelatorioFluxoCaixa.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioFluxoCaixa* FrmRelatorioFluxoCaixa = nullptr;

TFrmRelatorioFluxoCaixa::TFrmRelatorioFluxoCaixa(QWidget* parent, db::Connection* conexao, int estacao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório Fluxo de Caixa"), parent, conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioFluxoCaixa"));
    concluiTela(QStringLiteral("confirmar"), QStringLiteral("cancelar"));
    move(0, 0);
}

TFrmRelatorioFluxoCaixa::~TFrmRelatorioFluxoCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioFluxoCaixa == this)
        FrmRelatorioFluxoCaixa = nullptr;
}

void TFrmRelatorioFluxoCaixa::confirmarClick() {
    // kErroFluxo goes in as the second argument, the same text the detailed cash flow window
    // passes.
    executaRelatorio(
        [this](const Periodo& p) {
            // The query result goes straight into the report builder together with the period, so
            // no parametros or bind call follows.
            report::Report r = RelatorioFluxoCaixa(ConsultaFluxoCaixa(conexao(), p, estacao_), p);
            Executa(r);
        },
        kErroFluxo);
}
