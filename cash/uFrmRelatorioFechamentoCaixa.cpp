/*
 * Runs a cash closing report for a chosen period by binding two query results to one layout.
 */
#include "cash/uFrmRelatorioFechamentoCaixa.h"

#include "cash/RelatoriosCaixa.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioFechamentoCaixa* FrmRelatorioFechamentoCaixa = nullptr;

TFrmRelatorioFechamentoCaixa::TFrmRelatorioFechamentoCaixa(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioFechamentoCaixa"));
    concluiTela(QStringLiteral("confirmar"), QStringLiteral("cancelar"));
    periodoHoje();
}

TFrmRelatorioFechamentoCaixa::~TFrmRelatorioFechamentoCaixa() {
    tulvar::ui::markClosing(this);
    // Destroying an instance that the global does not point to leaves the global alone.
    if (FrmRelatorioFechamentoCaixa == this)
        FrmRelatorioFechamentoCaixa = nullptr;
}

void TFrmRelatorioFechamentoCaixa::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        report::Report r = RelatorioTotalCaixaFarmacia();
        parametros(r, ObsPeriodo(p));
        // Only the start of the period goes in, because this set looks back to the session before
        // it; Tabela2 below covers the whole period.
        r.bind(QStringLiteral("tabela"), ConsultaFechamentoAnterior(conexao(), p.de));
        r.bind(QStringLiteral("Tabela2"), ConsultaAcumuladoCaixas(conexao(), p));
        Executa(r);
    });
}
