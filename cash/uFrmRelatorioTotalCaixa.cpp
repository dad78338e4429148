/*
 * Takes a period from the window and, on confirmation, fills one report with three result sets,
 * two for that period and one for the current day.
 */
#include "cash/uFrmRelatorioTotalCaixa.h"

#include "cash/RelatoriosCaixa.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioTotalCaixa* FrmRelatorioTotalCaixa = nullptr;

TFrmRelatorioTotalCaixa::TFrmRelatorioTotalCaixa(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório Total De Caixa"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioTotalCaixa"));
    concluiTela(QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    periodoHoje();
    move(0, 0);
}

TFrmRelatorioTotalCaixa::~TFrmRelatorioTotalCaixa() {
    tulvar::ui::markClosing(this);
    // Clears the pointer only while it still names this window, so destroying an older instance
    // leaves a newer one reachable.
    if (FrmRelatorioTotalCaixa == this)
        FrmRelatorioTotalCaixa = nullptr;
}

void TFrmRelatorioTotalCaixa::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        report::Report r = RelatorioTotalCaixa();
        parametros(r, ObsPeriodo(p));
        r.bind(QStringLiteral("Tabela"), ConsultaTotalCaixaPeriodo(conexao(), p));
        r.bind(QStringLiteral("Tabela2"), ConsultaCaixasDetalhados(conexao(), p));
        // Uses the clock's date instead of p, so a report on last month still carries today's
        // sessions in Tabela3.
        r.bind(QStringLiteral("Tabela3"), ConsultaCaixasDoDia(conexao(), Clock::today()));
        Executa(r);
    });
}
