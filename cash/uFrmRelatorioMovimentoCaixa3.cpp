/*
 * Runs the simple cash movement report for a period and either one station or the whole range. The
 * combo is filled once, at construction, from the stations in parametros_caixa. On confirming, its
 * choice becomes a pair of station numbers that limits the query and is also printed on the
 * report.
 */
#include "cash/uFrmRelatorioMovimentoCaixa3.h"

#include "cash/RelatorioMovimentoCaixa3.h"
#include "platform/ui/Guard.h"

#include <QComboBox>

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioMovimentoCaixa3* FrmRelatorioMovimentoCaixa3 = nullptr;

namespace {

// The stations with cash settings, ascending.
QStringList estacoesParametros(db::Connection& c) {
    // The condition drops null stations as well, since a comparison with null is not true in SQL.
    const db::Result r = c.exec(
        QStringLiteral("SELECT DISTINCT estacao FROM parametros_caixa WHERE estacao > 0 ORDER BY estacao"));
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0).trimmed();
    return l;
}

} // namespace

TFrmRelatorioMovimentoCaixa3::TFrmRelatorioMovimentoCaixa3(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório De Movimento De Caixa Simples"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioMovimentoCaixa3"));
    caixa = listaTodos(QStringLiteral("caixa"), estacoesParametros(this->conexao()));
    adicionaLinha(QStringLiteral("Caixa"), caixa);
    concluiTela(QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    periodoHoje();
    move(0, 0);
}

TFrmRelatorioMovimentoCaixa3::~TFrmRelatorioMovimentoCaixa3() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioMovimentoCaixa3 == this)
        FrmRelatorioMovimentoCaixa3 = nullptr;
}

void TFrmRelatorioMovimentoCaixa3::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        const std::optional<int> estacao = escolhido(caixa);
        // With station 2 chosen both ends are 2; with no choice FaixaEstacoesCaixa gives the
        // range.
        const auto [de, ate] = estacao ? std::pair{*estacao, *estacao} : FaixaEstacoesCaixa(conexao());
        report::Report r =
            RelatorioMovimentoCaixaSimples(ConsultaMovimentoCaixaSimples(conexao(), p, de, ate));
        parametros(r, ObsPeriodo(p));
        // The range is written out even for a single station: 2 gives "De 2 Até 2".
        r.setParam(QStringLiteral("pEstacao"), QStringLiteral("De %1 Até %2").arg(de).arg(ate));
        Executa(r);
    });
}
