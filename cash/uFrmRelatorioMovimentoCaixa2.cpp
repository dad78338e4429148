/*
 * Runs the full cash movement report for a period and either one station or the whole range.
 * Confirming turns the combo choice into a pair of station numbers, runs the query, passes on any
 * gap in the card settings and then hands the result to the report.
 */
#include "cash/uFrmRelatorioMovimentoCaixa2.h"

#include "cash/CartaoCaixa.h"
#include "cash/RelatorioMovimentoCaixa2.h"
#include "platform/ui/Guard.h"
#include "shell/BotaoOcupado.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioMovimentoCaixa2* FrmRelatorioMovimentoCaixa2 = nullptr;

namespace {

// The stations with invoice settings, ascending.
QStringList estacoesNota(db::Connection& c) {
    // Rows with a null station are left out; if none remain, the list is empty.
    const db::Result r = c.exec(QStringLiteral(
        "SELECT DISTINCT estacao FROM parametros_nota WHERE estacao IS NOT NULL ORDER BY estacao"));
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0).trimmed();
    return l;
}

} // namespace

TFrmRelatorioMovimentoCaixa2::TFrmRelatorioMovimentoCaixa2(QWidget* parent, db::Connection* conexao,
                                                           int estacao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório De Movimento De Caixa"), parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioMovimentoCaixa2"));
    caixa = listaTodos(QStringLiteral("caixa"), estacoesNota(this->conexao()));
    adicionaLinha(QStringLiteral("Caixa"), caixa);
    concluiTela(QStringLiteral("Confirmar"), QStringLiteral("Cancelar"));
    periodoHoje();
    move(0, 0);
}

TFrmRelatorioMovimentoCaixa2::~TFrmRelatorioMovimentoCaixa2() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioMovimentoCaixa2 == this)
        FrmRelatorioMovimentoCaixa2 = nullptr;
}

void TFrmRelatorioMovimentoCaixa2::confirmarClick() {
    // Has to be a named local: it lives until the method returns, so it spans the query, the
    // report and the focus change.
    const TBotaoOcupado gerando(Confirmar, QStringLiteral("Gerando..."), QStringLiteral("&Confirmar"));
    executaRelatorio([this](const Periodo& p) {
        const std::optional<int> estacao = escolhido(caixa);
        // One station becomes a range of itself: choosing 3 gives de = 3 and ate = 3. Without a
        // choice FaixaEstacoesCaixa supplies both ends.
        const auto [de, ate] = estacao ? std::pair{*estacao, *estacao} : FaixaEstacoesCaixa(conexao());
        // de and ate select the stations reported on, while estacao_ is the workstation doing the
        // run.
        MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(
            conexao(), p, de, ate, estacao_, [](int) { QCoreApplication::processEvents(); });
        // A gap in the card settings is told once for the whole run.
        AlertaFalhaCartao(CreditoCartao{Decimal(), m.cartaoSemFaixa});
        // m is given away here, so the gap must be read before this line.
        report::Report r = RelatorioMovimentoCaixaCompleto(std::move(m));
        parametros(r, ObsPeriodo(p));
        Executa(r);
    });
    // An incorrect period too leaves the focus on "De".
    de->setFocus();
}
