/*
 * Runs one query for the chosen period, builds the report from its result, then adds the period's
 * parameters and executes it.
 */
#include "cash/uFrmRelatorioTotalVendasRecebimentos.h"

#include "cash/RelatoriosCaixa.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using namespace tulvar::cash;

TFrmRelatorioTotalVendasRecebimentos* FrmRelatorioTotalVendasRecebimentos = nullptr;

// The dates start empty here.
TFrmRelatorioTotalVendasRecebimentos::TFrmRelatorioTotalVendasRecebimentos(QWidget* parent,
                                                                           db::Connection* conexao)
    : TJanelaRelatorioCaixa(QStringLiteral("Relatório"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioTotalVendasRecebimentos"));
    concluiTela(QStringLiteral("confirmar"), QStringLiteral("cancelar"));
}

TFrmRelatorioTotalVendasRecebimentos::~TFrmRelatorioTotalVendasRecebimentos() {
    tulvar::ui::markClosing(this);
    // Another instance may have taken over the pointer by now, and its entry must survive this
    // destructor.
    if (FrmRelatorioTotalVendasRecebimentos == this)
        FrmRelatorioTotalVendasRecebimentos = nullptr;
}

void TFrmRelatorioTotalVendasRecebimentos::confirmarClick() {
    executaRelatorio([this](const Periodo& p) {
        // The query result is an argument of the report's construction, so the database is read
        // before the parameters are set.
        report::Report r = RelatorioTotalVendasRecebimento(ConsultaVendasRecebimentos(conexao(), p));
        parametrosRelatorioDe(r, p);
        Executa(r);
    });
}
