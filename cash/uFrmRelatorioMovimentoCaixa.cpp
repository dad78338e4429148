/*
 * Queries the cash movement of one station over a period and runs a report of it. A single query
 * returns both the totals and the table; the totals travel as report parameters, the table as a
 * bound data set. The station comes from the constructor, and the window adds no field to change
 * it.
 */
#include "cash/uFrmRelatorioMovimentoCaixa.h"

#include "cash/RelatoriosCaixa.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioMovimentoCaixa* FrmRelatorioMovimentoCaixa = nullptr;

TFrmRelatorioMovimentoCaixa::TFrmRelatorioMovimentoCaixa(QWidget* parent, db::Connection* conexao,
                                                         int estacao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório De Movimento De Caixa"), parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioMovimentoCaixa"));
    concluiTela(QStringLiteral("confirmar"), QStringLiteral("cancelar"));
    periodoHoje();
    move(0, 0);
}

TFrmRelatorioMovimentoCaixa::~TFrmRelatorioMovimentoCaixa() {
    tulvar::ui::markClosing(this);
    // The global is reset only when it points to this instance.
    if (FrmRelatorioMovimentoCaixa == this)
        FrmRelatorioMovimentoCaixa = nullptr;
}

void TFrmRelatorioMovimentoCaixa::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        MovimentoSimplificado m = ConsultaMovimentoSimplificado(conexao(), p, estacao_);
        report::Report r = RelatorioMovimentoCaixa();
        parametros(r, ObsPeriodo(p));
        r.setParam(QStringLiteral("pCARTAO"), Dinheiro(m.cartao));
        r.setParam(QStringLiteral("pCHEQUE"), Dinheiro(m.cheque));
        r.setParam(QStringLiteral("pCARTAO_CAI"), Dinheiro(m.cartaoCai));
        r.setParam(QStringLiteral("pCHEQUE_CAI"), Dinheiro(m.chequeCai));
        r.setParam(QStringLiteral("pTOTAL"), Dinheiro(m.total));
        // Only the table is moved out of m; the parameters above have already taken their amounts.
        r.bind(QStringLiteral("Tabela2"), std::move(m.tabela));
        Executa(r);
    });
}
