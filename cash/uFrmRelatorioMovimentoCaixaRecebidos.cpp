/*
 * Runs the report of received cash movement for a period and the station given at construction.
 * One query yields everything the report needs, along with any gap found in the card settings.
 * That gap is passed to AlertaFalhaCartao before the report is built, and the run then goes on to
 * Executa.
 */
#include "cash/uFrmRelatorioMovimentoCaixaRecebidos.h"

#include "cash/CartaoCaixa.h"
#include "cash/RelatorioMovimentoCaixaRecebidos.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioMovimentoCaixaRecebidos* FrmRelatorioMovimentoCaixaRecebidos = nullptr;

TFrmRelatorioMovimentoCaixaRecebidos::TFrmRelatorioMovimentoCaixaRecebidos(QWidget* parent,
                                                                           db::Connection* conexao,
                                                                           int estacao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório De Movimento De Caixa(Recebidos)"), parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioMovimentoCaixaRecebidos"));
    concluiTela(QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    periodoHoje();
    move(0, 0);
}

TFrmRelatorioMovimentoCaixaRecebidos::~TFrmRelatorioMovimentoCaixaRecebidos() {
    tulvar::ui::markClosing(this);
    // Another instance may be the one the global points to, and it must stay reachable.
    if (FrmRelatorioMovimentoCaixaRecebidos == this)
        FrmRelatorioMovimentoCaixaRecebidos = nullptr;
}

void TFrmRelatorioMovimentoCaixaRecebidos::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        MovimentoCaixaRecebidos m = ConsultaMovimentoCaixaRecebidos(conexao(), p, estacao_);
        // A gap in the card settings is told once for the whole run.
        AlertaFalhaCartao(CreditoCartao{Decimal(), m.cartaoSemFaixa});
        // The move hands m over to the report, so cartaoSemFaixa has to be read above this line.
        report::Report r = RelatorioMovimentoCaixaRecebidos(std::move(m));
        parametros(r, ObsPeriodo(p));
        Executa(r);
    });
}
