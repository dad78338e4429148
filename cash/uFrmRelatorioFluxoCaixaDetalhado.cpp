/*
 * Runs the detailed cash flow report for a period and a fixed station while a progress bar follows
 * the query. The query calls back with a step number, and the callback moves the bar and lets Qt
 * handle pending events. A scope guard clears the bar after Executa returns or when an exception
 * leaves the lambda.
 */
#include "cash/uFrmRelatorioFluxoCaixaDetalhado.h"

#include "cash/RelatorioFluxoCaixaDetalhado.h"
#include "cash/uFrmRelatorioFluxoCaixa.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QCoreApplication>
#include <QProgressBar>

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioFluxoCaixaDetalhado* FrmRelatorioFluxoCaixaDetalhado = nullptr;

namespace {

// The bar is cleared when the run ends, however it ends.
class Progresso {
public:
    explicit Progresso(QProgressBar* b) : b_(b) {}
    ~Progresso() {
        b_->reset();
        b_->setFormat(QString());
    }
    // A copy would clear the bar a second time, at the end of its own scope.
    Progresso(const Progresso&) = delete;
    Progresso& operator=(const Progresso&) = delete;

private:
    // Not owned: the bar is a child of the window.
    QProgressBar* b_;
};

} // namespace

TFrmRelatorioFluxoCaixaDetalhado::TFrmRelatorioFluxoCaixaDetalhado(QWidget* parent, db::Connection* conexao,
                                                                   int estacao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório Fluxo de Caixa"), parent, conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioFluxoCaixaDetalhado"));
    processo = new QProgressBar(this);
    processo->setObjectName(QStringLiteral("processo"));
    processo->setTextVisible(true);
    processo->setFormat(QString());
    adicionaLinha(QString(), processo);
    concluiTela(QStringLiteral("confirmar"), QStringLiteral("cancelar"));
    move(0, 0);
}

TFrmRelatorioFluxoCaixaDetalhado::~TFrmRelatorioFluxoCaixaDetalhado() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioFluxoCaixaDetalhado == this)
        FrmRelatorioFluxoCaixaDetalhado = nullptr;
}

void TFrmRelatorioFluxoCaixaDetalhado::confirmarClick() {
    executaRelatorio(
        [this](const Periodo& p) {
            Progresso limpa(processo);
            // QProgressBar ignores values outside its range, so the maximum must cover every step
            // number the query reports.
            processo->setRange(0, kEtapasFluxoDetalhado);
            processo->setValue(0);
            // With no %p or %v in the format, the bar shows just the two dates.
            processo->setFormat(formatDate(p.de) + QStringLiteral(" - ") + formatDate(p.ate));
            report::Report r = RelatorioFluxoCaixaDetalhado(
                ConsultaFluxoCaixaDetalhado(conexao(), p, estacao_,
                                            [this](int etapa) {
                                                processo->setValue(etapa);
                                                // Without this, pending events would wait until the
                                                // query ends. Waiting user input is delivered here
                                                // too, in the middle of the query.
                                                QCoreApplication::processEvents();
                                            }),
                p);
            Executa(r);
        },
        kErroFluxo);
}
